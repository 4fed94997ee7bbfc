#include "platform/host/host_paths.h"

#include "platform/host/host_calls.h"

#include <climits>

namespace platform {

std::string working_directory() {
  char buffer[PATH_MAX];
  return host_calls().getcwd(buffer, sizeof buffer) ? buffer : "/";
}

std::string absolute_host_path(const std::string& path) {
  return !path.empty() && path.front() == '/' ? path : working_directory() + "/" + path;
}

bool host_path_exists(const std::string& path) {
  struct stat st;
  return host_calls().stat(path.c_str(), &st) == 0;
}

} // namespace platform
