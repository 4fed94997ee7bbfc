// What a drive path really reaches on the host: symbolic links followed,
// given back as the drive path of the result.
#ifndef PLATFORM_MACHINE_RESOLVED_PATHS_H
#define PLATFORM_MACHINE_RESOLVED_PATHS_H

#include <string>

namespace platform {

// The drive path (UTF-8) of the host entry that path (UTF-8) reaches,
// every symbolic link resolved; "" when it reaches nothing on a directory
// drive or the result lies on no drive.
std::string resolved_drive_path(const std::string& path);

} // namespace platform

#endif
