#include "platform/host/disk_test_hook.h"

#include "platform/win32/win32_errors.h"

namespace platform {
namespace {

disk_write_hook current_hook = nullptr;

} // namespace

void set_disk_write_hook(disk_write_hook hook) {
  current_hook = hook;
}

DWORD after_disk_write(const std::string& path, uint64_t offset, const void* data, size_t length) {
  return current_hook ? current_hook(path, offset, data, length) : ERROR_SUCCESS;
}

} // namespace platform
