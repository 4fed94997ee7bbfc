// Which block devices the layer agrees to write: the medium of a real
// floppy drive, never a mounted or otherwise busy device, never a medium
// larger than any diskette (a hard disk or a USB stick given by mistake),
// unless it is a USB stick the user chose to take a diskette image.
#ifndef PLATFORM_HOST_BLOCK_DEVICE_GUARD_H
#define PLATFORM_HOST_BLOCK_DEVICE_GUARD_H

#include "platform/win32/win32_types.h"

#include <cstdint>
#include <string>

namespace platform {

// 2.88 MB, the largest diskette there is.
constexpr uint64_t largest_diskette_bytes = 5760 * 512;

// The largest USB stick that takes a diskette image: anything larger is
// more likely a backup disk than a stick.
constexpr uint64_t largest_stick_bytes = uint64_t(256) << 30;

// From now on the block device at path is written as a diskette although
// its medium is larger, up to largest_stick_bytes: a USB stick the user chose.
void accept_usb_stick(const std::string& path);

// Whether the block device at path, or a partition of it, is mounted or
// otherwise held by the system; the reason in plain words in *why.
bool block_device_in_use(const std::string& path, std::string* why);

// ERROR_SUCCESS when the block device at path may be written; otherwise
// ERROR_WRITE_PROTECT (the answer of a protected diskette) with the reason
// in plain words in *why.
DWORD block_device_writable(const std::string& path, std::string* why);

// The same, telling the reason on stderr once per device and reason, since
// the program itself can only say that the diskette is write-protected.
DWORD block_device_writable_or_say_why(const std::string& path);

// Tells on stderr, once per device and reason, why a device is not written.
void say_why_not_written(const std::string& path, const std::string& why);

} // namespace platform

#endif
