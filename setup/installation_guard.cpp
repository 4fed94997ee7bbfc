#include "setup/installation_guard.h"

#include "platform/core/unicode_text.h"
#include "platform/machine/resolved_paths.h"
#include "setup/registry_values.h"
#include "text/code_page_text.h"
#include "text/wide_calls.h"

#include <cstring>
#include <string>
#include <vector>

using namespace FX;

namespace {

bool is_separator(char16_t c) {
  return c == u'\\' || c == u'/';
}

// A full drive path, "X:\..." with either separator.
bool is_full_drive_path(const std::u16string& path) {
  return path.size() >= 3 &&
         ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
         path[1] == u':' && is_separator(path[2]);
}

// The full path without "." and "..", without a trailing separator but for
// a root; "" when the path is no full drive path.
std::string full_path(const std::u16string& path) {
  if (!is_full_drive_path(path))
    return std::string();
  WCHAR full[1024];
  DWORD length = system_wide_calls().GetFullPathName(path.c_str(), 1024, full, nullptr);
  if (length == 0 || length >= 1024)
    return std::string();
  std::u16string text(full, length);
  while (text.size() > 3 && is_separator(text.back()))
    text.pop_back();
  return platform::utf8_from_wide(text);
}

// below is ancestor or itself: the same path, or above plus a separator.
bool is_same_or_below(const std::string& below, const std::string& above) {
  if (above.empty() || below.size() < above.size())
    return false;
  if (!platform::same_name(below.substr(0, above.size()), above))
    return false;
  return below.size() == above.size() || above.back() == '\\' || below[above.size()] == '\\';
}

// A directory as written and as the host really reaches it: a symbolic
// link on the way must not hide the home or the Windows directory.
std::vector<std::string> forms_of(const std::string& path) {
  std::vector<std::string> forms;
  if (path.empty())
    return forms;
  forms.push_back(path);
  std::string resolved = platform::resolved_drive_path(path);
  if (!resolved.empty() && !platform::same_name(resolved, path))
    forms.push_back(resolved);
  return forms;
}

std::vector<std::string> windows_directory() {
  WCHAR path[MAX_PATH];
  UINT length = GetWindowsDirectoryW(path, MAX_PATH);
  return forms_of(length > 0 && length < MAX_PATH ? full_path(std::u16string(path, length)) : "");
}

std::vector<std::string> desktop_directory() {
  FXString desktop;
  return forms_of(desktopFolder(desktop) ? full_path(wide_of(desktop)) : "");
}

std::vector<std::string> home_directory() {
  LPITEMIDLIST list = nullptr;
  if (SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, &list) != S_OK)
    return {};
  WCHAR path[MAX_PATH];
  bool found = SHGetPathFromIDListW(list, path) != FALSE;
  CoTaskMemFree(list);
  return forms_of(found ? full_path(path) : "");
}

bool is_root(const std::string& path) {
  return path.size() == 3;
}

// Some form of below lies at or below some form of above.
bool any_same_or_below(const std::vector<std::string>& below,
                       const std::vector<std::string>& above) {
  for (const std::string& b : below)
    for (const std::string& a : above)
      if (is_same_or_below(b, a))
        return true;
  return false;
}

bool any_same(const std::vector<std::string>& one, const std::vector<std::string>& other) {
  for (const std::string& a : one)
    for (const std::string& b : other)
      if (platform::same_name(a, b))
        return true;
  return false;
}

} // namespace

bool isRefusedInstallationDirectory(const FXString& directory) {
  FXString text = directory;
  std::vector<std::string> path = forms_of(full_path(wide_of(text.trim())));
  if (path.empty())
    return true;
  for (const std::string& form : path)
    if (is_root(form))
      return true;
  return any_same_or_below(windows_directory(), path) ||
         any_same_or_below(home_directory(), path) || any_same(desktop_directory(), path);
}

bool isProtectedDirectory(const char* directory) {
  FXString text;
  wide_into(text, directory, static_cast<int>(strlen(directory)));
  std::vector<std::string> path = forms_of(full_path(wide_of(text)));
  if (path.empty())
    return true;
  for (const std::string& form : path)
    if (is_root(form))
      return true;
  return any_same(windows_directory(), path) || any_same(desktop_directory(), path) ||
         any_same(home_directory(), path);
}
