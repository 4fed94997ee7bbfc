// Whether a host file can back a floppy drive: a FAT12/FAT16 diskette image,
// or a block device such as a floppy drive that the layer would write.
#ifndef PLATFORM_MACHINE_FLOPPY_BACKING_H
#define PLATFORM_MACHINE_FLOPPY_BACKING_H

#include <string>

namespace platform {

enum class floppy_backing { usable, missing, unusable };

// Looks at the host path; for an unusable one the reason, in plain words,
// goes to *why ("is a directory, not a diskette image", ...).
floppy_backing examine_floppy_backing(const std::string& path, std::string* why);

// The host path of the image file behind a floppy drive of the process's
// machine; empty for a device, another kind of drive or no drive.
std::string floppy_image_of_drive(char letter);

// Whether a floppy drive of the process's machine is a block device.
bool floppy_drive_is_device(char letter);

// What backs a floppy drive of the process's machine, for a person: the
// image's file name, or a block device's maker and model with its node
// ("TEAC FD-05PUB (/dev/sdb)"); empty for another kind of drive or no drive.
std::string floppy_drive_label(char letter);

} // namespace platform

#endif
