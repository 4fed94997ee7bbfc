#include "setup/wininit_file.h"

#include "platform/win32.h"
#include "setup/wininit_text.h"

#include <string>

namespace {

// The whole file, or false when it cannot be opened.
bool read_file(const char* path, std::string* out) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  char buffer[4096];
  DWORD got;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    out->append(buffer, got);
  CloseHandle(file);
  return true;
}

// False when the bytes did not reach the file whole.
bool write_file(const char* path, const std::string& bytes) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD put = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
            put == bytes.size() && FlushFileBuffers(file);
  CloseHandle(file);
  return ok;
}

} // namespace

bool addWininitLine(const char* line, int entry_count) {
  char windows[512];
  UINT length = GetWindowsDirectoryA(windows, sizeof windows);
  if (length == 0 || length >= sizeof windows)
    return false;
  std::string ini = std::string(windows) + "\\WININIT.INI";
  std::string temporary = ini;
  temporary[temporary.rfind('I')] = '$';
  std::string old_file;
  bool had_file = read_file(ini.c_str(), &old_file);
  // A new file that did not come out whole never replaces the old one.
  if (!write_file(temporary.c_str(),
                  wininitWithLine(had_file ? &old_file : nullptr, line, entry_count))) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  DeleteFileA(ini.c_str());
  return MoveFileA(temporary.c_str(), ini.c_str()) != FALSE;
}
