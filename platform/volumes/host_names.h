// Windows names of host entries: found without regard to letter case.
#ifndef PLATFORM_VOLUMES_HOST_NAMES_H
#define PLATFORM_VOLUMES_HOST_NAMES_H

#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform {

// The names in a host directory without "." and "..", sorted; false with
// errno when it cannot be listed.
bool host_directory_names(const std::string& directory, std::vector<std::string>* out);

// The host path of a volume path ('\'-separated, relative to root). Each
// component is found by its exact name, else without regard to letter case,
// else by its 8.3 alias. The first component that does not exist and all
// after it are appended as written; *missing counts them.
std::string find_host_path(const std::string& root, const std::string& path, size_t* missing);

// The share-mode identity of a host file, the same whichever drive reaches it.
std::string host_identity(const struct stat& st);

} // namespace platform

#endif
