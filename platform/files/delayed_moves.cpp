// MoveFileExA: moves now, or at the machine's next restart through
// PendingFileRenameOperations as NT keeps them.
#include "platform/core/last_error.h"
#include "platform/files/entry_moves.h"
#include "platform/files/share_table.h"
#include "platform/machine/code_page.h"
#include "platform/machine/machine.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_registry.h"

using namespace platform;

namespace {

const WCHAR session_manager[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const WCHAR pending_operations[] = u"PendingFileRenameOperations";

// "\??\C:\DIR\FILE", the NT form of a full drive path.
std::u16string nt_path(const named_entry& entry) {
  return u"\\??\\" + wide_from_utf8(drive_path_text(entry.location));
}

// The value is pairs of strings (source, then target or "" to delete),
// each ended by a zero, the whole list by one more.
DWORD append_pending(const std::u16string& source, const std::u16string& target) {
  HKEY key;
  LONG error = RegCreateKeyExW(HKEY_LOCAL_MACHINE, session_manager, 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, &key, nullptr);
  if (error != ERROR_SUCCESS)
    return static_cast<DWORD>(error);
  DWORD type = REG_NONE;
  DWORD size = 0;
  std::u16string list;
  error = RegQueryValueExW(key, pending_operations, nullptr, &type, nullptr, &size);
  if (error == ERROR_SUCCESS && type == REG_MULTI_SZ && size >= 2) {
    list.resize(size / 2);
    error = RegQueryValueExW(key, pending_operations, nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&list[0]), &size);
    if (!list.empty() && list.back() == u'\0')
      list.pop_back();
  } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_SUCCESS) {
    error = ERROR_SUCCESS;
  }
  if (error == ERROR_SUCCESS) {
    list += source + u'\0' + target + u'\0' + u'\0';
    error = RegSetValueExW(key, pending_operations, 0, REG_MULTI_SZ,
                           reinterpret_cast<const BYTE*>(list.data()),
                           static_cast<DWORD>(list.size() * 2));
  }
  RegCloseKey(key);
  return static_cast<DWORD>(error);
}

BOOL delay_until_restart(const named_entry& from, LPCSTR new_name, DWORD flags) {
  std::u16string target;
  if (new_name != nullptr) {
    named_entry to;
    if (!mount_name(new_name, &to))
      return FALSE;
    target = (flags & MOVEFILE_REPLACE_EXISTING ? u"!" : u"") + nt_path(to);
  }
  DWORD error = append_pending(nt_path(from), target);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

BOOL replace_target(const named_entry& to) {
  entry_info info;
  if (to.medium->stat(to.location.path, &info) != ERROR_SUCCESS)
    return TRUE;
  DWORD error = info.attributes & FILE_ATTRIBUTE_DIRECTORY
                    ? ERROR_ACCESS_DENIED
                    : share_conflict(info.identity, access_delete,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (error == ERROR_SUCCESS)
    error = to.medium->remove(to.location.path);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

} // namespace

// The 9x family has no MoveFileEx; its programs write WININIT.INI instead.
BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR new_name, DWORD flags) {
  if (machine::current().config().family_9x)
    return fail(ERROR_CALL_NOT_IMPLEMENTED);
  if ((flags & MOVEFILE_DELAY_UNTIL_REBOOT) && (flags & MOVEFILE_COPY_ALLOWED))
    return fail(ERROR_INVALID_PARAMETER);
  named_entry from;
  if (!mount_name(existing, &from))
    return FALSE;
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT)
    return delay_until_restart(from, new_name, flags);
  if (new_name == nullptr)
    return fail(ERROR_INVALID_PARAMETER);
  named_entry to;
  if (!mount_name(new_name, &to))
    return FALSE;
  if ((flags & MOVEFILE_REPLACE_EXISTING) && !replace_target(to))
    return FALSE;
  return move_entry(from, to, (flags & MOVEFILE_COPY_ALLOWED) != 0);
}
