// The Windows calls the program makes, answered by this layer on POSIX and X11.
#ifndef PLATFORM_WIN32_H
#define PLATFORM_WIN32_H

#include "platform/win32/win32_devices.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_restart.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_types.h"
#include "platform/win32/win32_wide.h"
#include "platform/win32/win32_windows.h"

#endif
