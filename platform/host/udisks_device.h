// A block device the user may not open himself, opened by UDisks2 on the
// system bus: polkit decides, and may ask the user through the desktop's
// agent. This is how a desktop user writes a USB floppy without root.
#ifndef PLATFORM_HOST_UDISKS_DEVICE_H
#define PLATFORM_HOST_UDISKS_DEVICE_H

#include <string>
#include <sys/types.h>

namespace platform {

// A descriptor of the block device at path, for reading and, with write,
// writing, opened by udisksd after the device it knows by that name was
// checked to be the one at path (its device number). -1 with the reason in
// plain words in *why when there is no UDisks2, it knows no such device, or
// the user is not allowed.
int open_through_udisks(const std::string& path, bool write, std::string* why);

} // namespace platform

#endif
