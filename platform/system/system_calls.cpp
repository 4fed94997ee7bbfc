// What the program asks about the machine: version, drives, its own file
// and the Windows directory.
#include "language/own_text.h"
#include "platform/core/ascii_text.h"
#include "platform/core/last_error.h"
#include "platform/files/call_support.h"
#include "platform/host/module_file.h"
#include "platform/machine/code_page.h"
#include "platform/machine/machine.h"
#include "platform/win32/win32_system.h"

#include <cstdio>
#include <cstring>

using namespace platform;

namespace {

// A root "A:\", also "A:" or "A:/"; 0 for anything else.
char letter_of_root(const std::string& root) {
  char letter = ascii_upper(root.empty() ? '\0' : root[0]);
  bool has_letter = letter >= 'A' && letter <= 'Z' && root.size() >= 2 && root[1] == ':';
  bool root_only = root.size() == 2 || (root.size() == 3 && (root[2] == '\\' || root[2] == '/'));
  return has_letter && root_only ? letter : 0;
}

// Said once: without a drive path for its own file the program cannot find
// its payload, and nothing else would tell the user why it ended.
void report_module_outside_drives(const machine& m) {
  static bool reported = false;
  if (reported)
    return;
  reported = true;
  fprintf(stderr, "volmobld: %s\n",
          own_format("the program file %s lies on no drive of the machine: add a drive that "
                     "holds it to [drives] in %s/machine.ini, for instance \"Z = fixed:/\"",
                     module_host_path().c_str(), m.prefix().c_str())
              .c_str());
}

} // namespace

// Windows XP (5.1, build 2600) or Windows 98 (4.10, the top bit set).
DWORD WINAPI GetVersion(void) {
  return machine::current().config().family_9x ? 0xC0000A04u : 0x0A280105u;
}

UINT WINAPI GetDriveTypeA(LPCSTR root) {
  const machine& m = machine::current();
  char letter = root == nullptr ? m.current_directory().letter : letter_of_root(root);
  switch (m.drive_at(letter).kind) {
  case drive_kind::floppy:
    return DRIVE_REMOVABLE;
  case drive_kind::fixed:
    return DRIVE_FIXED;
  case drive_kind::cdrom:
    return DRIVE_CDROM;
  case drive_kind::none:
    break;
  }
  return DRIVE_NO_ROOT_DIR;
}

DWORD WINAPI GetLogicalDrives(void) {
  const machine& m = machine::current();
  DWORD drives = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (m.drive_at(letter).kind != drive_kind::none)
      drives |= 1u << (letter - 'A');
  return drives;
}

// As on Windows, a name too long for the buffer comes back cut short,
// terminated, with the buffer's size and ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (module != nullptr)
    return fail(ERROR_INVALID_HANDLE);
  std::string path;
  if (!drive_path_of_host(machine::current(), module_host_path(), &path)) {
    report_module_outside_drives(machine::current());
    return fail(ERROR_FILE_NOT_FOUND);
  }
  path = code_page_from_utf8(path);
  if (size == 0)
    return fail(ERROR_INSUFFICIENT_BUFFER);
  if (path.size() >= size) {
    memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return copy_out_utf8(machine::current().config().windows_dir, buffer, size);
}

DWORD WINAPI GetLogicalDriveStringsA(DWORD size, LPSTR buffer) {
  std::string list;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (machine::current().drive_at(letter).kind != drive_kind::none)
      list += std::string(1, letter) + ":\\" + '\0';
  if (buffer == nullptr || list.size() >= size)
    return static_cast<DWORD>(list.size() + 1);
  memcpy(buffer, list.c_str(), list.size() + 1);
  return static_cast<DWORD>(list.size());
}
