#include "platform/call_support.h"

#include "platform/last_error.h"
#include "platform/machine.h"

#include <cstring>

namespace platform {

namespace {

DWORD mount(LPCSTR name, named_entry* out) {
  if (name == nullptr)
    return ERROR_INVALID_PARAMETER;
  if (*name == '\0')
    return ERROR_PATH_NOT_FOUND;
  const machine& m = machine::current();
  if (!locate(m, name, &out->location))
    return ERROR_INVALID_NAME;
  DWORD error = ERROR_SUCCESS;
  out->medium = m.mount(out->location.letter, &error);
  return out->medium ? ERROR_SUCCESS : error;
}

} // namespace

bool mount_name(LPCSTR name, named_entry* out) {
  DWORD error = mount(name, out);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

DWORD stat_name(LPCSTR name, named_entry* out, entry_info* info) {
  DWORD error = mount(name, out);
  return error != ERROR_SUCCESS ? error : out->medium->stat(out->location.path, info);
}

DWORD copy_out(const std::string& text, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || text.size() >= size)
    return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

} // namespace platform
