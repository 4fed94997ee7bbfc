#include "platform/call_support.h"

#include "platform/last_error.h"
#include "platform/machine.h"

#include <cstring>

namespace platform {

bool mount_name(LPCSTR name, named_entry* out) {
  if (name == nullptr)
    return fail(ERROR_INVALID_PARAMETER);
  if (*name == '\0')
    return fail(ERROR_PATH_NOT_FOUND);
  const machine& m = machine::current();
  if (!locate(m, name, &out->location))
    return fail(ERROR_INVALID_NAME);
  DWORD error;
  out->medium = m.mount(out->location.letter, &error);
  if (!out->medium)
    return fail(error);
  return TRUE;
}

DWORD copy_out(const std::string& text, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || text.size() >= size)
    return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

} // namespace platform
