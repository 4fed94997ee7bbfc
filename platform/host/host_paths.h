// Host paths relative to the process's working directory.
#ifndef PLATFORM_HOST_HOST_PATHS_H
#define PLATFORM_HOST_HOST_PATHS_H

#include <string>

namespace platform {

// "/" when it cannot be had.
std::string working_directory();

// The path made absolute against the working directory; an absolute path
// comes back as it is.
std::string absolute_host_path(const std::string& path);

// Whether anything, a file, a folder or a device, is there at path.
bool host_path_exists(const std::string& path);

} // namespace platform

#endif
