// Shell folder calls: where the desktop (and the user's profile) is.
#ifndef PLATFORM_WIN32_WIN32_SHELL_H
#define PLATFORM_WIN32_WIN32_SHELL_H

#include "platform/win32/win32_types.h"

typedef LONG HRESULT;

#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005u)
#define E_INVALIDARG ((HRESULT)0x80070057u)

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROFILE 0x0028

// An item list names one folder; it comes from SHGetSpecialFolderLocation
// and is released with CoTaskMemFree.
struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

HRESULT WINAPI SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* list);
// buffer holds MAX_PATH characters.
BOOL WINAPI SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR buffer);
BOOL WINAPI SHGetPathFromIDListW(LPCITEMIDLIST list, LPWSTR buffer);
void WINAPI CoTaskMemFree(LPVOID memory);

#endif
