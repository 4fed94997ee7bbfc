// The 9x family's table: 8-bit calls, every string converted with the
// default code page converter on the way in and back.
#include "text/code_page_text.h"
#include "text/wide_calls.h"

#include "platform/files/find_data_widening.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A newly allocated 8-bit copy of a wide argument; null stays null.
class narrow_arg {
public:
  explicit narrow_arg(LPCWSTR text) : text_(narrow_copy(text)) {}
  operator LPCSTR() const { return text_.get(); }

private:
  std::unique_ptr<char[]> text_;
};

std::u16string widened(const char* text, size_t length) {
  std::u16string wide(length + 1, u'\0');
  wide_counted(&wide[0], static_cast<int>(wide.size()), text, static_cast<int>(length));
  wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
  return wide;
}

std::u16string widened(const char* text) {
  return widened(text, strlen(text));
}

// The buffer protocol of the path calls, in characters.
DWORD hand_out(const std::u16string& text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || text.size() >= size)
    return static_cast<DWORD>(text.size() + 1);
  std::copy(text.c_str(), text.c_str() + text.size() + 1, buffer);
  return static_cast<DWORD>(text.size());
}

void widen(const WIN32_FIND_DATAA& in, LPWIN32_FIND_DATAW out) {
  platform::widen_find_data(in, out, [](const char* name) { return widened(name); });
}

// RegEnum*Ex's name protocol: the size in characters without the terminator.
LONG hand_out_name(const std::u16string& text, LPWSTR name, LPDWORD size) {
  if (text.size() >= *size)
    return ERROR_MORE_DATA;
  std::copy(text.c_str(), text.c_str() + text.size() + 1, name);
  *size = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

class win9x_wide_calls : public wide_calls {
public:
  BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATAW data) override {
    WIN32_FIND_DATAA found;
    if (!FindNextFileA(find, &found))
      return FALSE;
    widen(found, data);
    return TRUE;
  }
  HANDLE FindFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW data) override {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(narrow_arg(pattern), &found);
    if (search != INVALID_HANDLE_VALUE)
      widen(found, data);
    return search;
  }
  DWORD GetCurrentDirectory(DWORD size, LPWSTR buffer) override {
    char path[MAX_PATH];
    DWORD got = GetCurrentDirectoryA(sizeof path, path);
    return got == 0 || got >= sizeof path ? 0 : hand_out(widened(path), buffer, size);
  }
  BOOL SetCurrentDirectory(LPCWSTR path) override { return SetCurrentDirectoryA(narrow_arg(path)); }
  HANDLE CreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                    DWORD disposition, DWORD flags, HANDLE template_file) override {
    return CreateFileA(narrow_arg(name), access, share, security, disposition, flags,
                       template_file);
  }
  DWORD GetLogicalDriveStrings(DWORD size, LPWSTR buffer) override {
    DWORD needed = GetLogicalDriveStringsA(0, nullptr);
    std::vector<char> list(needed);
    DWORD got = GetLogicalDriveStringsA(needed, list.data());
    if (got == 0 || got >= needed)
      return 0;
    std::u16string wide = widened(list.data(), got);
    if (buffer == nullptr || got >= size)
      return got + 1;
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = u'\0';
    return static_cast<DWORD>(wide.size());
  }
  UINT GetDriveType(LPCWSTR root) override { return GetDriveTypeA(narrow_arg(root)); }
  BOOL CreateDirectory(LPCWSTR name, LPSECURITY_ATTRIBUTES security) override {
    return CreateDirectoryA(narrow_arg(name), security);
  }
  BOOL RemoveDirectory(LPCWSTR name) override { return RemoveDirectoryA(narrow_arg(name)); }
  DWORD GetFileAttributes(LPCWSTR name) override { return GetFileAttributesA(narrow_arg(name)); }
  BOOL DeleteFile(LPCWSTR name) override { return DeleteFileA(narrow_arg(name)); }
  BOOL CopyFile(LPCWSTR existing, LPCWSTR new_name, BOOL fail_if_exists) override {
    return CopyFileA(narrow_arg(existing), narrow_arg(new_name), fail_if_exists);
  }
  BOOL MoveFile(LPCWSTR existing, LPCWSTR new_name) override {
    return MoveFileA(narrow_arg(existing), narrow_arg(new_name));
  }
  DWORD GetFullPathName(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* file_part) override {
    char path[MAX_PATH];
    DWORD got = GetFullPathNameA(narrow_arg(name), sizeof path, path, nullptr);
    if (got == 0 || got >= sizeof path)
      return 0;
    DWORD result = hand_out(widened(path), buffer, size);
    if (file_part != nullptr && buffer != nullptr && result < size) {
      LPWSTR last = buffer;
      for (LPWSTR at = buffer; *at != u'\0'; ++at)
        if (*at == u'\\')
          last = at + 1;
      *file_part = *last != u'\0' ? last : nullptr;
    }
    return result;
  }
  LONG RegOpenKeyEx(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access,
                    PHKEY result) override {
    return RegOpenKeyExA(key, narrow_arg(sub_key), options, access, result);
  }
  LONG RegCreateKeyEx(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR, DWORD options,
                      REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                      LPDWORD disposition) override {
    return RegCreateKeyExA(key, narrow_arg(sub_key), reserved, nullptr, options, access, security,
                           result, disposition);
  }
  LONG RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPWSTR,
                    LPDWORD, FILETIME* written) override {
    if (name == nullptr || name_size == nullptr)
      return ERROR_INVALID_PARAMETER;
    DWORD narrow_size = *name_size * 3 + 1;
    std::vector<char> narrow(narrow_size);
    LONG error =
        RegEnumKeyExA(key, index, narrow.data(), &narrow_size, reserved, nullptr, nullptr, written);
    return error != ERROR_SUCCESS ? error : hand_out_name(widened(narrow.data()), name, name_size);
  }
  LONG RegEnumValue(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved,
                    LPDWORD type, BYTE* data, LPDWORD size) override {
    if (name == nullptr || name_size == nullptr)
      return ERROR_INVALID_PARAMETER;
    DWORD narrow_size = *name_size * 3 + 1;
    std::vector<char> narrow(narrow_size);
    LONG error = RegEnumValueA(key, index, narrow.data(), &narrow_size, reserved, type, data, size);
    return error != ERROR_SUCCESS ? error : hand_out_name(widened(narrow.data()), name, name_size);
  }
  LONG RegDeleteKey(HKEY key, LPCWSTR sub_key) override {
    return RegDeleteKeyA(key, narrow_arg(sub_key));
  }
  // A REG_SZ goes in as 8-bit text with its terminator; other types unchanged.
  LONG RegSetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                     DWORD size) override {
    if (type != REG_SZ || data == nullptr)
      return RegSetValueExA(key, narrow_arg(name), reserved, type, data, size);
    std::u16string wide(size / 2, u'\0');
    memcpy(&wide[0], data, wide.size() * 2);
    if (wide.empty() || wide.back() != u'\0')
      wide += u'\0';
    std::vector<char> text(wide.size() * 3 + 1);
    narrow_counted(text.data(), static_cast<int>(text.size()), wide.c_str(),
                   static_cast<int>(wide.size()));
    return RegSetValueExA(key, narrow_arg(name), reserved, type,
                          reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(strlen(text.data()) + 1));
  }
  // Asks for half the caller's bytes; a REG_SZ comes back widened, its size doubled.
  LONG RegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, BYTE* data,
                       LPDWORD size) override {
    DWORD value_type = REG_NONE;
    if (size == nullptr)
      return RegQueryValueExA(key, narrow_arg(name), reserved, type, data, size);
    DWORD narrow_size = *size / 2;
    std::vector<BYTE> narrow(narrow_size + 1);
    LONG error = RegQueryValueExA(key, narrow_arg(name), reserved, &value_type,
                                  data != nullptr ? narrow.data() : nullptr, &narrow_size);
    if (type != nullptr)
      *type = value_type;
    if (error == ERROR_MORE_DATA || (error == ERROR_SUCCESS && data == nullptr)) {
      *size = narrow_size * 2;
      return error;
    }
    if (error != ERROR_SUCCESS)
      return error;
    if (value_type != REG_SZ) {
      memcpy(data, narrow.data(), narrow_size);
      *size = narrow_size;
      return ERROR_SUCCESS;
    }
    std::u16string wide = widened(reinterpret_cast<const char*>(narrow.data()), narrow_size);
    wide += u'\0';
    if (wide.size() * 2 > *size) {
      *size = static_cast<DWORD>(wide.size() * 2);
      return ERROR_MORE_DATA;
    }
    memcpy(data, wide.data(), wide.size() * 2);
    *size = static_cast<DWORD>(wide.size() * 2);
    return ERROR_SUCCESS;
  }
  DWORD ExpandEnvironmentStrings(LPCWSTR source, LPWSTR buffer, DWORD size) override {
    narrow_arg text(source);
    DWORD needed = ExpandEnvironmentStringsA(text, nullptr, 0);
    std::vector<char> expanded(needed + 1);
    ExpandEnvironmentStringsA(text, expanded.data(), needed);
    std::u16string wide = widened(expanded.data());
    if (buffer != nullptr && wide.size() < size)
      std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, buffer);
    return static_cast<DWORD>(wide.size() + 1);
  }
  BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPWSTR buffer) override {
    char path[MAX_PATH];
    if (buffer == nullptr || !SHGetPathFromIDListA(list, path))
      return FALSE;
    platform::copy_wide_name(widened(path), buffer, MAX_PATH);
    return TRUE;
  }
};

} // namespace

std::unique_ptr<wide_calls> make_9x_wide_calls() {
  return std::make_unique<win9x_wide_calls>();
}
