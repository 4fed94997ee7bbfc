/*
 * Deletes files and directories at once where it can, and otherwise schedules them for the next
 * restart, counting each scheduled entry in shared globals. deleteFileOrDefer and
 * removeDirectoryOrDefer try the plain call first and pass failures to deferDeletion. On NT,
 * deferDeletion registers a delayed move; on the 9x family it writes a WININIT.INI line built by
 * makeWininitLine.
 */
#include "setup/deferred_deletion.h"

#include "platform/win32.h"
#include "setup/drive_services.h"
#include "setup/wininit_file.h"

#include <cstring>
#include <string>

bool restart_pending = false;
int pending_entry_count = 0;
int pending_in_directory = 0;

namespace {

// The runtime's open for reading: shares reading and writing with others.
bool opens_for_reading(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  CloseHandle(file);
  return true;
}

// A null name gives the placeholder. A short path that fails or does not fit gives the long path
// cut to 511 bytes, so each half of a line stays under 512 bytes.
std::string short_path_or(const char* path, const char* none) {
  if (path == nullptr)
    return none;
  char short_path[512];
  DWORD length = GetShortPathNameA(path, short_path, sizeof short_path);
  if (length > 0 && length < sizeof short_path)
    return short_path;
  return std::string(path).substr(0, sizeof short_path - 1);
}

} // namespace

bool deleteFileOrDefer(const char* path) {
  if (path == nullptr)
    return true;
  // A file that is already missing counts as deleted.
  if (DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND)
    return true;
  return deferDeletion(path, nullptr, true, false, false);
}

bool removeDirectoryOrDefer(const char* path) {
  if (RemoveDirectoryA(path))
    return true;
  return deferDeletion(path, nullptr, false, false, true);
}

bool deferDeletion(const char* existing, const char* new_name, bool check_open, bool force,
                   bool is_directory) {
  // A file that cannot be opened for reading is neither deleted nor scheduled.
  if (check_open && !opens_for_reading(existing))
    return false;
  if (!force) {
    bool done;
    if (new_name != nullptr) {
      // The target is cleared first, since the move fails onto an existing name.
      DeleteFileA(new_name);
      done = MoveFileA(existing, new_name);
    } else {
      done = DeleteFileA(existing);
    }
    if (done)
      return true;
  }
  restart_pending = true;
  // A directory resets the count to 1; each file adds one to it.
  pending_in_directory = is_directory ? 1 : pending_in_directory + 1;
  ++pending_entry_count;
  if (!isWin9xFamily()) {
    // Directories get no MOVEFILE_REPLACE_EXISTING.
    DWORD flags = MOVEFILE_DELAY_UNTIL_REBOOT | (is_directory ? 0 : MOVEFILE_REPLACE_EXISTING);
    return MoveFileExA(existing, new_name, flags) != FALSE;
  }
  char line[wininit_line_size];
  makeWininitLine(line, new_name, existing, is_directory);
  return addWininitLine(line, pending_entry_count);
}

void makeWininitLine(char* out, const char* new_name, const char* existing, bool is_directory) {
  const char* none = is_directory ? "DIRNUL" : "NUL";
  // A file with no new name, "C:\X.TXT", gives "NUL=C:\X.TXT\n". The longest line, 511 + 1 + 511 +
  // 1 bytes plus the terminator, fits in wininit_line_size.
  std::string line = short_path_or(new_name, none) + "=" + short_path_or(existing, none) + "\n";
  strcpy(out, line.c_str());
}
