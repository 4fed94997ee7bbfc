#include "platform/machine/resolved_paths.h"

#include "platform/host/host_calls.h"
#include "platform/machine/drive_paths.h"
#include "platform/machine/machine.h"

#include <climits>
#include <cstdlib>

namespace platform {

std::string resolved_drive_path(const std::string& path) {
  const machine& m = machine::current();
  drive_location location;
  std::string host;
  char resolved[PATH_MAX];
  std::string result;
  if (locate(m, path, &location) && host_path_of(m, location, &host) &&
      host_calls().realpath(host.c_str(), resolved) != nullptr &&
      drive_path_of_host(m, resolved, &result))
    return result;
  return std::string();
}

} // namespace platform
