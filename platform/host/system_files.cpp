#include "platform/host/system_files.h"

#include <cstdlib>
#include <sys/stat.h>

namespace platform {

std::string system_file(const char* path) {
  const char* root = std::getenv("VOLMOBLD_SYSTEM_ROOT");
  return std::string(root != nullptr ? root : "") + path;
}

bool running_under_uefi() {
  struct stat info;
  return stat(system_file("/sys/firmware/efi").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform
