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

DWORD win32_error_from_errno(int error) {
  switch (error) {
  case 0:
    return ERROR_SUCCESS;
  case ENOENT:
    return ERROR_FILE_NOT_FOUND;
  case ENOTDIR:
  case ELOOP:
    return ERROR_PATH_NOT_FOUND;
  case EMFILE:
  case ENFILE:
    return ERROR_TOO_MANY_OPEN_FILES;
  case EACCES:
  case EPERM:
  case EISDIR:
    return ERROR_ACCESS_DENIED;
  case EBADF:
    return ERROR_INVALID_HANDLE;
  case ENOMEM:
    return ERROR_NOT_ENOUGH_MEMORY;
  case EROFS:
    return ERROR_WRITE_PROTECT;
  case ENOMEDIUM:
  case ENXIO:
  case ENODEV:
    return ERROR_NOT_READY;
  case EBUSY:
  case ETXTBSY:
    return ERROR_SHARING_VIOLATION;
  case EXDEV:
    return ERROR_NOT_SAME_DEVICE;
  case EOPNOTSUPP:
    return ERROR_NOT_SUPPORTED;
  case EEXIST:
    return ERROR_FILE_EXISTS;
  case EINVAL:
    return ERROR_INVALID_PARAMETER;
  case ENOSPC:
  case EDQUOT:
  case EFBIG:
    return ERROR_DISK_FULL;
  case ENAMETOOLONG:
    return ERROR_FILENAME_EXCED_RANGE;
  case ENOTEMPTY:
    return ERROR_DIR_NOT_EMPTY;
  default:
    return ERROR_GEN_FAILURE;
  }
}

} // namespace platform
