#include "platform/files/call_support.h"

#include "platform/core/last_error.h"
#include "platform/machine/code_page.h"
#include "platform/machine/machine.h"

#include <cstring>

namespace platform {

namespace {

DWORD mount(const std::string& name, named_entry* out) {
  if (name.empty())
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
  if (name == nullptr)
    return fail(ERROR_INVALID_PARAMETER);
  return mount_utf8(utf8_from_code_page(name), out);
}

bool mount_utf8(const std::string& name, named_entry* out) {
  DWORD error = mount(name, out);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

DWORD stat_name(LPCSTR name, named_entry* out, entry_info* info) {
  if (name == nullptr)
    return ERROR_INVALID_PARAMETER;
  return stat_utf8(utf8_from_code_page(name), out, info);
}

DWORD stat_utf8(const std::string& name, named_entry* out, entry_info* info) {
  DWORD error = mount(name, out);
  return error != ERROR_SUCCESS ? error : out->medium->stat(out->location.path, info);
}

DWORD copy_out(const std::string& text, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || text.size() >= size)
    return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

DWORD copy_out_utf8(const std::string& text, LPSTR buffer, DWORD size) {
  return copy_out(code_page_from_utf8(text), buffer, size);
}

} // namespace platform
