// Shell folders: the desktop folder of machine.ini and the host user's
// home as a drive path.
#include "platform/machine/code_page.h"
#include "platform/machine/drive_paths.h"
#include "platform/machine/machine.h"
#include "platform/win32/win32_shell.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

using namespace platform;

// Our item list is the folder's drive path in UTF-8, zero-terminated.
struct ITEMIDLIST {
  char path[1];
};

namespace {

std::string host_home() {
  const char* home = getenv("HOME");
  if (home != nullptr && *home != '\0')
    return home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr ? user->pw_dir : "";
}

bool folder_path(int folder, std::string* out) {
  const machine& m = machine::current();
  if (folder == CSIDL_DESKTOP) {
    *out = m.config().desktop_dir;
    return true;
  }
  return folder == CSIDL_PROFILE && !host_home().empty() && drive_path_of_host(m, host_home(), out);
}

} // namespace

HRESULT WINAPI SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* list) {
  if (list == nullptr)
    return E_INVALIDARG;
  *list = nullptr;
  std::string path;
  if (!folder_path(folder, &path))
    return E_INVALIDARG;
  void* memory = malloc(path.size() + 1);
  if (memory == nullptr)
    return E_FAIL;
  memcpy(memory, path.c_str(), path.size() + 1);
  *list = static_cast<LPITEMIDLIST>(memory);
  return S_OK;
}

BOOL WINAPI SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR buffer) {
  if (list == nullptr || buffer == nullptr)
    return FALSE;
  std::string path = code_page_from_utf8(list->path);
  if (path.size() >= MAX_PATH)
    return FALSE;
  memcpy(buffer, path.c_str(), path.size() + 1);
  return TRUE;
}

BOOL WINAPI SHGetPathFromIDListW(LPCITEMIDLIST list, LPWSTR buffer) {
  if (list == nullptr || buffer == nullptr)
    return FALSE;
  std::u16string path = wide_from_utf8(list->path);
  if (path.size() >= MAX_PATH)
    return FALSE;
  std::copy(path.c_str(), path.c_str() + path.size() + 1, buffer);
  return TRUE;
}

void WINAPI CoTaskMemFree(LPVOID memory) {
  free(memory);
}
