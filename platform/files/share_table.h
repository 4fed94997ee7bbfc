// Win32 share modes within the process: every open handle claims access
// to a file identity and says what it shares; a new claim must fit all the
// others.
#ifndef PLATFORM_FILES_SHARE_TABLE_H
#define PLATFORM_FILES_SHARE_TABLE_H

#include "platform/win32/win32_types.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Access bits, numbered like the FILE_SHARE_* bits they must meet.
enum : DWORD { access_read = 1, access_write = 2, access_delete = 4 };

// ERROR_SHARING_VIOLATION when the access or the share mode does not fit
// an existing claim of the identity, else 0.
DWORD share_conflict(const std::string& identity, DWORD access, DWORD share);

// One claim, held for the life of a handle.
class share_claim {
public:
  share_claim() = default;
  share_claim(const std::string& identity, DWORD access, DWORD share);
  ~share_claim();
  share_claim(share_claim&& other) noexcept;
  share_claim& operator=(share_claim&& other) noexcept;
  share_claim(const share_claim&) = delete;
  share_claim& operator=(const share_claim&) = delete;

  // Runs action once the last claim of the identity is gone (delete on close).
  void when_last_released(std::function<void()> action);

private:
  void release();

  std::string identity_;
  uint64_t id_ = 0;
};

} // namespace platform

#endif
