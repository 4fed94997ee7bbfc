#include "platform/core/last_error.h"

#include <atomic>
#include <cerrno>

namespace {

thread_local DWORD last_error = ERROR_SUCCESS;
std::atomic<UINT> error_mode{0};

} // namespace

DWORD WINAPI GetLastError(void) {
  return last_error;
}

void WINAPI SetLastError(DWORD code) {
  last_error = code;
}

// Critical-error dialogs do not exist here; the mode is only remembered.
UINT WINAPI SetErrorMode(UINT mode) {
  return error_mode.exchange(mode);
}

namespace platform {
namespace {

// What a file call's errno is to a Windows program.
const errno_meaning file_errors[] = {
    {0, ERROR_SUCCESS},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EROFS, ERROR_WRITE_PROTECT},
    {ENOMEDIUM, ERROR_NOT_READY},
    {ENXIO, ERROR_NOT_READY},
    {ENODEV, ERROR_NOT_READY},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
    {EEXIST, ERROR_FILE_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
};

} // namespace

DWORD win32_error_in(const errno_meaning* table, size_t size, int error, DWORD otherwise) {
  for (size_t i = 0; i < size; ++i)
    if (table[i].error == error)
      return table[i].code;
  return otherwise;
}

DWORD win32_error_from_errno(int error) {
  return win32_error_in(file_errors, error, ERROR_GEN_FAILURE);
}

} // namespace platform
