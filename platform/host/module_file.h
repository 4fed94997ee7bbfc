// The running program's own file.
#ifndef PLATFORM_HOST_MODULE_FILE_H
#define PLATFORM_HOST_MODULE_FILE_H

#include <string>

namespace platform {

// Its absolute host path.
const std::string& module_host_path();

} // namespace platform

#endif
