#include "setup/registry_values.h"

#include "text/code_page_text.h"
#include "text/wide_calls.h"

#include <vector>

using namespace FX;

bool readRegistryText(HKEY root, const FXString& key, const FXString& name, FXString& out) {
  out = FXString();
  wide_calls& calls = system_wide_calls();
  std::u16string key_text = wide_of(key);
  std::u16string name_text = wide_of(name);
  HKEY opened;
  if (calls.RegOpenKeyEx(root, key_text.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  DWORD size = 0;
  bool ok = calls.RegQueryValueEx(opened, name_text.c_str(), nullptr, nullptr, nullptr, &size) ==
            ERROR_SUCCESS;
  if (ok) {
    // Two spare zero bytes end the text even when the data has no terminator.
    std::vector<BYTE> buffer(size + 2, 0);
    ok = calls.RegQueryValueEx(opened, name_text.c_str(), nullptr, nullptr, buffer.data(), &size) ==
         ERROR_SUCCESS;
    if (ok)
      out = string_of(reinterpret_cast<const char16_t*>(buffer.data()));
  }
  RegCloseKey(opened);
  return ok;
}

// The key is always looked for under HKEY_LOCAL_MACHINE, whatever root says.
bool deleteRegistryValue(HKEY, const FXString& key, const FXString& name) {
  char key_text[1024];
  char name_text[1024];
  narrow_into(key, key_text, sizeof key_text);
  narrow_into(name, name_text, sizeof name_text);
  HKEY opened;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_text, 0, KEY_WRITE, &opened) != ERROR_SUCCESS)
    return false;
  bool deleted = RegDeleteValueA(opened, name_text) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return deleted;
}

bool desktopFolder(FXString& out) {
  out = FXString();
  LPITEMIDLIST list = nullptr;
  if (SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list) != S_OK)
    return false;
  WCHAR path[MAX_PATH];
  bool found = system_wide_calls().SHGetPathFromIDList(list, path) != FALSE;
  CoTaskMemFree(list);
  if (found)
    out = string_of(path);
  return found;
}
