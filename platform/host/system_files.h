// Files of the host that belong to other packages or to the firmware: the
// network and CD boot loaders Debian ships, /sys/firmware/efi. A test puts
// a folder of its own in their place with VOLMOBLD_SYSTEM_ROOT, which then
// stands for "/".
#ifndef PLATFORM_HOST_SYSTEM_FILES_H
#define PLATFORM_HOST_SYSTEM_FILES_H

#include <string>

namespace platform {

// The host path of the absolute system path.
std::string system_file(const char* path);

// Whether Linux itself was started through UEFI: such a computer may have
// no BIOS (Legacy, CSM) mode to start a DOS medium in.
bool running_under_uefi();

} // namespace platform

#endif
