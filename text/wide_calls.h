// The wide-character system calls the setup code makes, bound once by the
// Windows family: NT calls the wide functions, 9x the 8-bit ones with every
// string converted through the default code page converter. The window
// system's calls of the table (clipboard, fonts, printers, file dialogs,
// keyboard, window text) belong to the toolkit's X11 back end and are not
// here; neither is debug output, which has no meaning on this platform.
#ifndef TEXT_WIDE_CALLS_H
#define TEXT_WIDE_CALLS_H

#include "platform/win32.h"

#include <memory>

class wide_calls {
public:
  virtual ~wide_calls() = default;
  virtual BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATAW data) = 0;
  virtual HANDLE FindFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW data) = 0;
  virtual DWORD GetCurrentDirectory(DWORD size, LPWSTR buffer) = 0;
  virtual BOOL SetCurrentDirectory(LPCWSTR path) = 0;
  virtual HANDLE CreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                            DWORD disposition, DWORD flags, HANDLE template_file) = 0;
  virtual DWORD GetLogicalDriveStrings(DWORD size, LPWSTR buffer) = 0;
  virtual UINT GetDriveType(LPCWSTR root) = 0;
  virtual BOOL CreateDirectory(LPCWSTR name, LPSECURITY_ATTRIBUTES security) = 0;
  virtual BOOL RemoveDirectory(LPCWSTR name) = 0;
  virtual DWORD GetFileAttributes(LPCWSTR name) = 0;
  virtual BOOL DeleteFile(LPCWSTR name) = 0;
  virtual BOOL CopyFile(LPCWSTR existing, LPCWSTR new_name, BOOL fail_if_exists) = 0;
  virtual BOOL MoveFile(LPCWSTR existing, LPCWSTR new_name) = 0;
  virtual DWORD GetFullPathName(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* file_part) = 0;
  virtual LONG RegOpenKeyEx(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access,
                            PHKEY result) = 0;
  virtual LONG RegCreateKeyEx(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR key_class,
                              DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security,
                              PHKEY result, LPDWORD disposition) = 0;
  virtual LONG RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved,
                            LPWSTR key_class, LPDWORD class_size, FILETIME* written) = 0;
  virtual LONG RegEnumValue(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved,
                            LPDWORD type, BYTE* data, LPDWORD size) = 0;
  virtual LONG RegDeleteKey(HKEY key, LPCWSTR sub_key) = 0;
  virtual LONG RegSetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                             DWORD size) = 0;
  virtual LONG RegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, BYTE* data,
                               LPDWORD size) = 0;
  virtual DWORD ExpandEnvironmentStrings(LPCWSTR source, LPWSTR buffer, DWORD size) = 0;
  virtual BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPWSTR buffer) = 0;
};

std::unique_ptr<wide_calls> make_nt_wide_calls();
std::unique_ptr<wide_calls> make_9x_wide_calls();

// The table of this machine's family, chosen by GetVersion's top bit on
// first use and kept until the process ends.
wide_calls& system_wide_calls();

#endif
