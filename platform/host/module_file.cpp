#include "platform/host/module_file.h"

#include "platform/host/host_calls.h"

#include <climits>
#include <unistd.h>

namespace platform {

const std::string& module_host_path() {
  static const std::string path = [] {
    char buffer[PATH_MAX];
    ssize_t length = host_calls().readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
  }();
  return path;
}

} // namespace platform
