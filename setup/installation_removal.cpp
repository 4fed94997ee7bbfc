#include "setup/installation_removal.h"

#include "platform/win32.h"
#include "setup/deferred_deletion.h"
#include "setup/install_manifest.h"
#include "setup/installation_guard.h"
#include "setup/registry_values.h"
#include "text/code_page_text.h"
#include "text/wide_calls.h"
#include "wizard/FXQCatalogue.h"

#include <cstring>

using namespace FX;

namespace {

constexpr int uninstall_entry_name = 791; // "Volumora"
constexpr int levels_to_climb = 100;
const char uninstall_key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s";
const char autorun_key[] = "SOFTWARE\\TESSAROM\\AUTORUN";
const char autorun_value[] = "730915";

void delete_desktop_links(const FXString& desktop) {
  for (int i = 0; i < install_manifest_size && install_manifest[i].file_name[0] != '\0'; ++i) {
    if (!(install_manifest[i].kind_flags & DESKTOP_LINK))
      continue;
    char link[MAX_PATH];
    narrow_into(FXStringFormat("%s\\%s.lnk", desktop.text(), install_manifest[i].link_title.text()),
                link, sizeof link);
    DeleteFileA(link);
  }
}

bool directory_exists(const std::u16string& dir) {
  WIN32_FIND_DATAW found;
  HANDLE search = system_wide_calls().FindFirstFile(dir.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return false;
  FindClose(search);
  return true;
}

void delete_files_in(const FXString& dir) {
  wide_calls& calls = system_wide_calls();
  WIN32_FIND_DATAW found;
  std::u16string pattern = wide_of(dir + "\\*.*");
  HANDLE search = calls.FindFirstFile(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return;
  do {
    if (found.cFileName[0] == u'.')
      continue;
    FXString path = dir + "\\" + string_of(found.cFileName);
    if (calls.DeleteFile(wide_of(path).c_str()))
      continue;
    char narrow[MAX_PATH];
    narrow_into(path, narrow, sizeof narrow);
    deleteFileOrDefer(narrow);
  } while (calls.FindNextFile(search, &found));
  FindClose(search);
}

FXString uninstallKey() {
  return FXStringFormat(uninstall_key, fxqCatalogueText(uninstall_entry_name).text());
}

bool readInstallationDirectories(FXString& working_dir, FXString& program_dir) {
  const FXString key = uninstallKey();
  return readRegistryText(HKEY_LOCAL_MACHINE, key, "WorkingDir", working_dir) &&
         readRegistryText(HKEY_LOCAL_MACHINE, key, "ProgramDir", program_dir);
}

} // namespace

bool removeInstallation() {
  fillInstallManifest();
  FXString key = uninstallKey();
  FXString desktop;
  FXString working_dir;
  FXString program_dir;
  if (!desktopFolder(desktop) || !readInstallationDirectories(working_dir, program_dir))
    return false;
  if (isRefusedInstallationDirectory(program_dir) || isRefusedInstallationDirectory(working_dir))
    return false;
  char key_text[1024];
  narrow_into(key, key_text, sizeof key_text);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, key_text);
  deleteRegistryValue(HKEY_LOCAL_MACHINE, autorun_key, autorun_value);
  delete_desktop_links(desktop);
  if (!clearDirectory(program_dir, levels_to_climb))
    return false;
  return clearDirectory(working_dir, levels_to_climb);
}

bool clearDirectory(const FXString& dir, int levels) {
  if (dir.empty())
    return false;
  fillInstallManifest();
  if (!directory_exists(wide_of(dir)))
    return true;
  delete_files_in(dir);
  char narrow[MAX_PATH];
  narrow_into(dir, narrow, sizeof narrow);
  return pruneDirectories(narrow, levels);
}

bool pruneDirectories(const char* path, int levels) {
  if (levels <= 0)
    return true;
  if (!isDirectoryEmptyEnough(path) || isProtectedDirectory(path))
    return true;
  if (!removeDirectoryOrDefer(path))
    return false;
  if (levels == 1)
    return true;
  const char* cut = strrchr(path, '\\');
  if (cut == nullptr)
    return false;
  std::string parent(path, static_cast<size_t>(cut - path));
  return pruneDirectories(parent.c_str(), levels - 1);
}

bool isDirectoryEmptyEnough(const char* path) {
  WIN32_FIND_DATAA found;
  std::string pattern = std::string(path) + "\\*.*";
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return true;
  int count = 0;
  bool empty_enough = true;
  do {
    if (found.cFileName[0] != '.' && ++count > pending_in_directory)
      empty_enough = false;
  } while (empty_enough && FindNextFileA(search, &found));
  FindClose(search);
  return empty_enough;
}
