// Ending the Windows session: the process token with its shutdown privilege,
// and the restart request itself.
#ifndef PLATFORM_WIN32_WIN32_RESTART_H
#define PLATFORM_WIN32_WIN32_RESTART_H

#include "platform/win32/win32_types.h"

#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define TOKEN_QUERY 0x0008

#define SE_PRIVILEGE_ENABLED 0x00000002
#define SE_SHUTDOWN_NAME "SeShutdownPrivilege"

#define EWX_LOGOFF 0x00000000
#define EWX_SHUTDOWN 0x00000001
#define EWX_REBOOT 0x00000002
#define EWX_FORCE 0x00000004
#define EWX_POWEROFF 0x00000008

#define ERROR_CALL_NOT_IMPLEMENTED 120
#define ERROR_NO_SUCH_PRIVILEGE 1313
#define ERROR_PRIVILEGE_NOT_HELD 1314
#define ERROR_NOT_ALL_ASSIGNED 1300

typedef HANDLE* PHANDLE;

struct LUID {
  DWORD LowPart;
  LONG HighPart;
};
typedef LUID* PLUID;

struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
};

struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[1];
};
typedef TOKEN_PRIVILEGES* PTOKEN_PRIVILEGES;

// The pseudo handle of the calling process; it needs no closing.
HANDLE WINAPI GetCurrentProcess(void);
BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token);
BOOL WINAPI LookupPrivilegeValueA(LPCSTR system, LPCSTR name, PLUID luid);
// Succeeds with ERROR_NOT_ALL_ASSIGNED when the machine denies the privilege.
BOOL WINAPI AdjustTokenPrivileges(HANDLE token, BOOL disable_all, PTOKEN_PRIVILEGES state,
                                  DWORD length, PTOKEN_PRIVILEGES previous, DWORD* return_length);
// machine.ini's restart setting decides what a request does: record appends
// a line to restart.log in the prefix; system asks systemd-logind.
BOOL WINAPI ExitWindowsEx(UINT flags, DWORD reason);

#endif
