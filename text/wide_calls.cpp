#include "text/wide_calls.h"

namespace {

class nt_wide_calls : public wide_calls {
public:
  BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATAW data) override {
    return FindNextFileW(find, data);
  }
  HANDLE FindFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW data) override {
    return FindFirstFileW(pattern, data);
  }
  DWORD GetCurrentDirectory(DWORD size, LPWSTR buffer) override {
    return GetCurrentDirectoryW(size, buffer);
  }
  BOOL SetCurrentDirectory(LPCWSTR path) override { return SetCurrentDirectoryW(path); }
  HANDLE CreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                    DWORD disposition, DWORD flags, HANDLE template_file) override {
    return CreateFileW(name, access, share, security, disposition, flags, template_file);
  }
  DWORD GetLogicalDriveStrings(DWORD size, LPWSTR buffer) override {
    return GetLogicalDriveStringsW(size, buffer);
  }
  UINT GetDriveType(LPCWSTR root) override { return GetDriveTypeW(root); }
  BOOL CreateDirectory(LPCWSTR name, LPSECURITY_ATTRIBUTES security) override {
    return CreateDirectoryW(name, security);
  }
  BOOL RemoveDirectory(LPCWSTR name) override { return RemoveDirectoryW(name); }
  DWORD GetFileAttributes(LPCWSTR name) override { return GetFileAttributesW(name); }
  BOOL DeleteFile(LPCWSTR name) override { return DeleteFileW(name); }
  BOOL CopyFile(LPCWSTR existing, LPCWSTR new_name, BOOL fail_if_exists) override {
    return CopyFileW(existing, new_name, fail_if_exists);
  }
  BOOL MoveFile(LPCWSTR existing, LPCWSTR new_name) override {
    return MoveFileW(existing, new_name);
  }
  DWORD GetFullPathName(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* file_part) override {
    return GetFullPathNameW(name, size, buffer, file_part);
  }
  LONG RegOpenKeyEx(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access,
                    PHKEY result) override {
    return RegOpenKeyExW(key, sub_key, options, access, result);
  }
  LONG RegCreateKeyEx(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR key_class, DWORD options,
                      REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                      LPDWORD disposition) override {
    return RegCreateKeyExW(key, sub_key, reserved, key_class, options, access, security, result,
                           disposition);
  }
  LONG RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved,
                    LPWSTR key_class, LPDWORD class_size, FILETIME* written) override {
    return RegEnumKeyExW(key, index, name, name_size, reserved, key_class, class_size, written);
  }
  LONG RegEnumValue(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved,
                    LPDWORD type, BYTE* data, LPDWORD size) override {
    return RegEnumValueW(key, index, name, name_size, reserved, type, data, size);
  }
  LONG RegDeleteKey(HKEY key, LPCWSTR sub_key) override { return RegDeleteKeyW(key, sub_key); }
  LONG RegSetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                     DWORD size) override {
    return RegSetValueExW(key, name, reserved, type, data, size);
  }
  LONG RegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, BYTE* data,
                       LPDWORD size) override {
    return RegQueryValueExW(key, name, reserved, type, data, size);
  }
  DWORD ExpandEnvironmentStrings(LPCWSTR source, LPWSTR buffer, DWORD size) override {
    return ExpandEnvironmentStringsW(source, buffer, size);
  }
  BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPWSTR buffer) override {
    return SHGetPathFromIDListW(list, buffer);
  }
};

} // namespace

std::unique_ptr<wide_calls> make_nt_wide_calls() {
  return std::make_unique<nt_wide_calls>();
}

wide_calls& system_wide_calls() {
  static std::unique_ptr<wide_calls> calls =
      (GetVersion() & 0x80000000u) != 0 ? make_9x_wide_calls() : make_nt_wide_calls();
  return *calls;
}
