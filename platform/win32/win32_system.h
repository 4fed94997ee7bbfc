// The machine as the program asks about it: version, drives, its own file,
// the Windows directory.
#ifndef PLATFORM_WIN32_WIN32_SYSTEM_H
#define PLATFORM_WIN32_WIN32_SYSTEM_H

#include "platform/win32/win32_types.h"

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

DWORD WINAPI GetVersion(void);
UINT WINAPI GetDriveTypeA(LPCSTR root);
DWORD WINAPI GetLogicalDrives(void);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);
// "A:\", "C:\", ... each ended by a zero, the list by one more.
DWORD WINAPI GetLogicalDriveStringsA(DWORD size, LPSTR buffer);
// %NAME% replaced by the host environment's NAME; unknown names stay.
DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR buffer, DWORD size);

#endif
