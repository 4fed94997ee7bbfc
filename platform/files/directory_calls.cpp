// The current directory and 8.3 path names.
#include "platform/core/last_error.h"
#include "platform/files/call_support.h"
#include "platform/machine/code_page.h"
#include "platform/machine/machine.h"
#include "platform/volumes/short_names.h"
#include "platform/win32/win32_files.h"

using namespace platform;

namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// The 8.3 form of the component that ends text at end; "" with the last
// error set when it does not exist.
std::string short_component(const std::string& text, size_t start, size_t end) {
  std::string component = text.substr(start, end - start);
  // Dot components are kept without a lookup, so a relative name such as "..\x" keeps its form.
  if (component == "." || component == "..")
    return component;
  named_entry entry;
  entry_info info;
  // The lookup covers the whole name up to this component, so the component is found in its real
  // parent; for "C:\Long Dir\x" at "Long Dir", "C:\Long Dir" is looked up.
  DWORD error = stat_utf8(text.substr(0, end), &entry, &info);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return "";
  }
  // A component that already is an 8.3 name keeps its own spelling; only the others take the
  // volume's alias.
  return is_short_name(component) ? component : info.short_name;
}

} // namespace

// Keeps the form of the name (relative stays relative) and changes only
// the components that are no 8.3 names.
DWORD WINAPI GetShortPathNameA(LPCSTR long_path, LPSTR short_path, DWORD size) {
  if (long_path == nullptr)
    return fail(ERROR_INVALID_PARAMETER);
  std::string text = utf8_from_code_page(long_path);
  std::string result;
  size_t at = 0;
  // A leading "C:" is copied as given and never looked up.
  if (text.size() >= 2 && text[1] == ':') {
    result = text.substr(0, 2);
    at = 2;
  }
  while (at < text.size()) {
    // Separators are copied one at a time, so doubled or mixed slashes come out as they went in.
    if (is_separator(text[at])) {
      result += text[at++];
      continue;
    }
    size_t end = text.find_first_of("\\/", at);
    if (end == std::string::npos)
      end = text.size();
    std::string component = short_component(text, at, end);
    // An empty component means the lookup failed and the last error is already set.
    if (component.empty())
      return 0;
    result += component;
    at = end;
  }
  // Only an empty input leaves result empty, since a drive prefix or a separator always adds text.
  if (result.empty())
    return fail(ERROR_PATH_NOT_FOUND);
  return copy_out_utf8(result, short_path, size);
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  const drive_location& current = machine::current().current_directory();
  // Letter 0 marks a machine with no current directory.
  if (current.letter == 0)
    return fail(ERROR_PATH_NOT_FOUND);
  return copy_out_utf8(drive_path_text(current), buffer, size);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR path) {
  named_entry target;
  entry_info info;
  DWORD error = stat_name(path, &target, &info);
  // An existing entry that is no directory fails with ERROR_DIRECTORY.
  if (error == ERROR_SUCCESS && !(info.attributes & FILE_ATTRIBUTE_DIRECTORY))
    error = ERROR_DIRECTORY;
  if (error != ERROR_SUCCESS)
    return fail(error);
  machine::current().set_current_directory(target.location);
  return TRUE;
}

DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* file_part) {
  if (name == nullptr)
    return fail(ERROR_INVALID_PARAMETER);
  drive_location location;
  if (!locate(machine::current(), utf8_from_code_page(name), &location))
    return fail(ERROR_INVALID_NAME);
  std::string text = code_page_from_utf8(drive_path_text(location));
  DWORD result = copy_out(text, buffer, size);
  // The file part is set only when the copy fit, judged by result below size; with no backslash,
  // npos + 1 wraps to 0 and the file part is the whole buffer, and a name ending in a backslash
  // gives nullptr.
  if (file_part != nullptr && buffer != nullptr && result < size) {
    size_t slash = text.rfind('\\');
    *file_part = slash + 1 < text.size() ? buffer + slash + 1 : nullptr;
  }
  return result;
}
