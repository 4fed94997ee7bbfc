// The wide calls run the 8-bit ones with UTF-8 text (utf8_calls), so a
// name never passes through the machine's code page on the way.
#include "platform/core/last_error.h"
#include "platform/files/find_data_widening.h"
#include "platform/machine/code_page.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_wide.h"

#include <cstring>
#include <functional>

using namespace platform;

namespace {

std::string utf8(LPCWSTR text) {
  return utf8_from_wide(text);
}

// The buffer protocol of the path calls, counted in characters.
DWORD copy_out_wide(const std::u16string& text, LPWSTR buffer, DWORD size) {
  // Too small or null: the size needed, terminator included; else the length without it. For
  // "C:\A", size 4 gives 5; size 5 copies five characters and gives 4.
  if (buffer == nullptr || text.size() >= size)
    return static_cast<DWORD>(text.size() + 1);
  std::copy(text.c_str(), text.c_str() + text.size() + 1, buffer);
  return static_cast<DWORD>(text.size());
}

// Runs an 8-bit call that fills a buffer (asking for its size first) and
// gives its UTF-8 text; false when the call failed.
bool text_of(const std::function<DWORD(DWORD, LPSTR)>& call, std::string* out) {
  // Both calls run in the scope, so the 8-bit call gives UTF-8.
  utf8_calls scope;
  // A call with size 0 asks for the size; 0 means the call failed.
  DWORD needed = call(0, nullptr);
  if (needed == 0)
    return false;
  out->assign(needed, '\0');
  DWORD got = call(needed, &(*out)[0]);
  // got at or above needed means the call failed or the text grew between the two calls.
  if (got == 0 || got >= needed)
    return false;
  // Drops the terminator and any spare room.
  out->resize(got);
  return true;
}

DWORD wide_result(const std::function<DWORD(DWORD, LPSTR)>& call, LPWSTR buffer, DWORD size) {
  std::string text;
  if (!text_of(call, &text))
    return 0;
  // UTF-8 and UTF-16 lengths differ, so the caller's size is checked against the wide text.
  return copy_out_wide(wide_from_utf8(text), buffer, size);
}

void widen(const WIN32_FIND_DATAA& in, LPWIN32_FIND_DATAW out) {
  widen_find_data(in, out, [](const char* name) { return wide_from_utf8(name); });
}

} // namespace

HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE template_file) {
  // The scope makes CreateFileA read the name as UTF-8.
  utf8_calls scope;
  return CreateFileA(utf8(name).c_str(), access, share, security, disposition, flags,
                     template_file);
}

BOOL WINAPI DeleteFileW(LPCWSTR name) {
  utf8_calls scope;
  return DeleteFileA(utf8(name).c_str());
}

BOOL WINAPI MoveFileW(LPCWSTR existing, LPCWSTR new_name) {
  utf8_calls scope;
  return MoveFileA(utf8(existing).c_str(), utf8(new_name).c_str());
}

BOOL WINAPI MoveFileExW(LPCWSTR existing, LPCWSTR new_name, DWORD flags) {
  utf8_calls scope;
  std::string target = utf8(new_name);
  // A null new name stays null instead of becoming an empty string.
  return MoveFileExA(utf8(existing).c_str(), new_name != nullptr ? target.c_str() : nullptr, flags);
}

BOOL WINAPI CopyFileW(LPCWSTR existing, LPCWSTR new_name, BOOL fail_if_exists) {
  utf8_calls scope;
  return CopyFileA(utf8(existing).c_str(), utf8(new_name).c_str(), fail_if_exists);
}

BOOL WINAPI CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES security) {
  utf8_calls scope;
  return CreateDirectoryA(utf8(name).c_str(), security);
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR name) {
  utf8_calls scope;
  return RemoveDirectoryA(utf8(name).c_str());
}

DWORD WINAPI GetFileAttributesW(LPCWSTR name) {
  utf8_calls scope;
  return GetFileAttributesA(utf8(name).c_str());
}

HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  // Checked first, since the 8-bit call fills a local buffer and would never see the null.
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  utf8_calls scope;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(utf8(pattern).c_str(), &found);
  if (search != INVALID_HANDLE_VALUE)
    widen(found, data);
  return search;
}

BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  if (data == nullptr)
    return fail(ERROR_INVALID_PARAMETER);
  utf8_calls scope;
  WIN32_FIND_DATAA found;
  if (!FindNextFileA(find, &found))
    return FALSE;
  widen(found, data);
  return TRUE;
}

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  return wide_result([](DWORD n, LPSTR b) { return GetCurrentDirectoryA(n, b); }, buffer, size);
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path) {
  utf8_calls scope;
  return SetCurrentDirectoryA(utf8(path).c_str());
}

DWORD WINAPI GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* file_part) {
  // Converted before wide_result, which opens its own scope around the 8-bit calls.
  std::string text = utf8(name);
  DWORD result =
      wide_result([&](DWORD n, LPSTR b) { return GetFullPathNameA(text.c_str(), n, b, nullptr); },
                  buffer, size);
  // The file part is found in the wide buffer, as the 8-bit call's pointer would point into the
  // temporary text; a trailing backslash gives nullptr.
  if (file_part != nullptr && buffer != nullptr && result > 0 && result < size) {
    LPWSTR last = buffer;
    for (LPWSTR at = buffer; *at != u'\0'; ++at)
      if (*at == u'\\')
        last = at + 1;
    *file_part = *last != u'\0' ? last : nullptr;
  }
  return result;
}

DWORD WINAPI GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size) {
  std::string text = utf8(long_path);
  return wide_result([&](DWORD n, LPSTR b) { return GetShortPathNameA(text.c_str(), b, n); },
                     short_path, size);
}

UINT WINAPI GetDriveTypeW(LPCWSTR root) {
  utf8_calls scope;
  return root == nullptr ? GetDriveTypeA(nullptr) : GetDriveTypeA(utf8(root).c_str());
}

// The drive list holds zeros, so it is widened whole.
DWORD WINAPI GetLogicalDriveStringsW(DWORD size, LPWSTR buffer) {
  // Runs outside utf8_calls; drive strings are plain letters, colons and backslashes.
  DWORD needed = GetLogicalDriveStringsA(0, nullptr);
  std::string list(needed, '\0');
  DWORD got = GetLogicalDriveStringsA(needed, &list[0]);
  if (got == 0 || got >= needed)
    return got;
  // Too small: the size needed, counting the final zero.
  if (buffer == nullptr || got >= size)
    return got + 1;
  // Copies got + 1 characters, the zeros between entries and the last one included; unsigned char
  // keeps each byte from turning negative.
  for (DWORD i = 0; i <= got; ++i)
    buffer[i] = static_cast<unsigned char>(list[i]);
  return got;
}

UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  // The 8-bit call takes the buffer first, hence the swapped arguments.
  return wide_result([](DWORD n, LPSTR b) { return GetWindowsDirectoryA(b, n); }, buffer, size);
}

DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR buffer, DWORD size) {
  std::string text = utf8(source);
  std::string expanded;
  {
    utf8_calls scope;
    DWORD needed = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    expanded.assign(needed, '\0');
    ExpandEnvironmentStringsA(text.c_str(), &expanded[0], needed);
    // The needed size counts the terminator, which is dropped here.
    expanded.resize(needed > 0 ? needed - 1 : 0);
  }
  std::u16string wide = wide_from_utf8(expanded);
  if (buffer != nullptr && wide.size() < size)
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, buffer);
  // Returns the wide length plus the terminator whether or not the text was copied.
  return static_cast<DWORD>(wide.size() + 1);
}
