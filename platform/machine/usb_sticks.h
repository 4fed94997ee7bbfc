// The host's USB sticks as its device manager (udev) reports them: disks
// that can take a diskette image at their start, for computers without a
// floppy drive.
#ifndef PLATFORM_MACHINE_USB_STICKS_H
#define PLATFORM_MACHINE_USB_STICKS_H

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct usb_stick {
  std::string node;            // "/dev/sdb"
  std::string maker_and_model; // as udev reports them; may be empty
  uint64_t bytes = 0;          // the medium's size
};

// Whole disks on the USB bus (removable as UDisks2 counts it: a hot-plug
// bus), with a medium of at most largest_stick_bytes, none holding a
// mounted file system or otherwise in use; in node order. None when udev
// cannot be asked.
std::vector<usb_stick> host_usb_sticks();

// The stick at path, or why it is none of host_usb_sticks() in plain words.
bool find_usb_stick(const std::string& path, usb_stick* out, std::string* why);

// "Kestrel Flash Disk, 64 MB (/dev/sdb)".
std::string usb_stick_description(const usb_stick& stick);

} // namespace platform

#endif
