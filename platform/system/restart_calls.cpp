// The process token and the restart request. The host is never rebooted
// directly: a request is recorded, or handed to systemd-logind so that the
// desktop's own policy decides.
#include "platform/core/handles.h"
#include "platform/core/last_error.h"
#include "platform/machine/machine.h"
#include "platform/system/host_restart.h"
#include "platform/win32/win32_restart.h"

#include <cstring>
#include <memory>
#include <strings.h>

using namespace platform;

namespace {

// Windows numbers its privileges; the shutdown privilege is 19.
constexpr DWORD shutdown_privilege = 19;
const HANDLE current_process = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

struct token_object : kernel_object {
  explicit token_object(DWORD granted) : access(granted) {}
  DWORD access;
};

// The one process token's state: whether the shutdown privilege is enabled.
bool shutdown_enabled = false;

bool is_shutdown_privilege(const LUID& luid) {
  return luid.LowPart == shutdown_privilege && luid.HighPart == 0;
}

} // namespace

HANDLE WINAPI GetCurrentProcess(void) {
  return current_process;
}

// The 9x family has no security: there is no token to open.
BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
  if (machine::current().config().family_9x)
    return fail(ERROR_CALL_NOT_IMPLEMENTED);
  if (process != current_process || token == nullptr)
    return fail(ERROR_INVALID_HANDLE);
  *token = insert_handle(std::make_unique<token_object>(access));
  return TRUE;
}

BOOL WINAPI LookupPrivilegeValueA(LPCSTR system, LPCSTR name, PLUID luid) {
  if (system != nullptr && *system != '\0')
    return fail(ERROR_INVALID_PARAMETER);
  if (name == nullptr || luid == nullptr || strcasecmp(name, SE_SHUTDOWN_NAME) != 0)
    return fail(ERROR_NO_SUCH_PRIVILEGE);
  luid->LowPart = shutdown_privilege;
  luid->HighPart = 0;
  return TRUE;
}

BOOL WINAPI AdjustTokenPrivileges(HANDLE token, BOOL disable_all, PTOKEN_PRIVILEGES state, DWORD,
                                  PTOKEN_PRIVILEGES previous, DWORD*) {
  token_object* object = find_handle_as<token_object>(token);
  if (object == nullptr)
    return fail(ERROR_INVALID_HANDLE);
  if (!(object->access & TOKEN_ADJUST_PRIVILEGES) || previous != nullptr)
    return fail(ERROR_ACCESS_DENIED);
  if (disable_all) {
    shutdown_enabled = false;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  if (state == nullptr)
    return fail(ERROR_INVALID_PARAMETER);
  bool all_assigned = true;
  for (DWORD i = 0; i < state->PrivilegeCount; ++i) {
    const LUID_AND_ATTRIBUTES& entry = state->Privileges[i];
    if (!is_shutdown_privilege(entry.Luid) || !machine::current().config().shutdown_allowed) {
      all_assigned = false;
      continue;
    }
    shutdown_enabled = (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
  }
  // As on Windows, a privilege the token lacks is no failure of the call.
  SetLastError(all_assigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
  return TRUE;
}

BOOL WINAPI ExitWindowsEx(UINT flags, DWORD) {
  const machine& m = machine::current();
  if (!m.config().family_9x && !shutdown_enabled)
    return fail(ERROR_PRIVILEGE_NOT_HELD);
  DWORD error = ERROR_SUCCESS;
  bool done = m.config().restart_system ? ask_host_to_restart(flags, &error)
                                        : record_restart(m, flags, &error);
  return done ? TRUE : fail(error);
}
