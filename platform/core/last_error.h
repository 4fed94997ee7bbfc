// Inside the layer: the one mapping from errno to Win32 error codes, and a
// short way for a call to fail with a code.
#ifndef PLATFORM_CORE_LAST_ERROR_H
#define PLATFORM_CORE_LAST_ERROR_H

#include "platform/win32/win32_errors.h"

#include <cstddef>

namespace platform {

// One line of a table from errno to a Win32 error code.
struct errno_meaning {
  int error;
  DWORD code;
};

// The code error has in table; otherwise when the table does not name it.
DWORD win32_error_in(const errno_meaning* table, size_t size, int error, DWORD otherwise);
template <size_t size>
DWORD win32_error_in(const errno_meaning (&table)[size], int error, DWORD otherwise) {
  return win32_error_in(table, size, error, otherwise);
}

// The mapping of the file calls, ERROR_GEN_FAILURE for what it does not name.
DWORD win32_error_from_errno(int error);

// Sets the last error and answers FALSE, the usual failure of a BOOL call.
inline BOOL fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

} // namespace platform

#endif
