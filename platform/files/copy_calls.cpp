// CopyFileA: a whole file through the handle calls; a failed copy leaves
// no partial target behind.
#include "platform/core/last_error.h"
#include "platform/win32/win32_files.h"

#include <vector>

namespace {

bool copy_contents(HANDLE from, HANDLE to) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
      return false;
    if (got == 0)
      return FlushFileBuffers(to) != FALSE;
    DWORD put = 0;
    if (!WriteFile(to, buffer.data(), got, &put, nullptr))
      return false;
    if (put != got)
      return platform::fail(ERROR_DISK_FULL);
  }
}

} // namespace

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists) {
  HANDLE from =
      CreateFileA(existing, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (from == INVALID_HANDLE_VALUE)
    return FALSE;
  HANDLE to = CreateFileA(new_name, GENERIC_WRITE, 0, nullptr,
                          fail_if_exists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (to == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    CloseHandle(from);
    return platform::fail(error == ERROR_FILE_EXISTS ? ERROR_FILE_EXISTS : error);
  }
  bool copied = copy_contents(from, to);
  DWORD error = GetLastError();
  CloseHandle(from);
  CloseHandle(to);
  if (copied)
    return TRUE;
  DeleteFileA(new_name);
  return platform::fail(error);
}
