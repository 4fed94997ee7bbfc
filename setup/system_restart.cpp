#include "setup/system_restart.h"

#include "platform/win32.h"
#include "setup/drive_services.h"

namespace {

// The privilege is asked for; whether it was granted shows in ExitWindowsEx.
bool enable_shutdown_privilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
    return false;
  TOKEN_PRIVILEGES privileges{};
  bool found = LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid);
  if (found) {
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  }
  CloseHandle(token);
  return found;
}

} // namespace

bool restartComputer() {
  if (isWin9xFamily())
    return ExitWindowsEx(EWX_REBOOT, 0) != FALSE;
  if (!enable_shutdown_privilege())
    return false;
  return ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0) != FALSE;
}
