// A test's look at every write that reaches a floppy disk: it may change the
// disk behind the write's back (a medium that reads back wrong) or fail the
// write. Production code never sets it.
#ifndef PLATFORM_HOST_DISK_TEST_HOOK_H
#define PLATFORM_HOST_DISK_TEST_HOOK_H

#include "platform/win32/win32_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Called after length bytes of data went to the disk at path from offset;
// its answer becomes the write's result (ERROR_SUCCESS to let it stand).
using disk_write_hook = DWORD (*)(const std::string& path, uint64_t offset, const void* data,
                                  size_t length);

// Null removes the hook.
void set_disk_write_hook(disk_write_hook hook);

DWORD after_disk_write(const std::string& path, uint64_t offset, const void* data, size_t length);

} // namespace platform

#endif
