// Inside the layer: the one mapping from errno to Win32 error codes, and a
// short way for a call to fail with a code.
#ifndef PLATFORM_CORE_LAST_ERROR_H
#define PLATFORM_CORE_LAST_ERROR_H

#include "platform/win32/win32_errors.h"

namespace platform {

DWORD win32_error_from_errno(int error);

// Sets the last error and answers FALSE, the usual failure of a BOOL call.
inline BOOL fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

} // namespace platform

#endif
