// What a restart request does on the host: a line in the machine's
// restart.log, or a request to systemd-logind. Never reboot(2).
#ifndef PLATFORM_SYSTEM_HOST_RESTART_H
#define PLATFORM_SYSTEM_HOST_RESTART_H

#include "platform/machine/machine.h"
#include "platform/win32/win32_types.h"

namespace platform {

// Appends "TIME FAMILY FLAGS" to restart.log in the prefix; false with a
// Win32 error when the line cannot be written whole.
bool record_restart(const machine& m, UINT flags, DWORD* error);

// Asks logind over the system bus to reboot (EWX_REBOOT) or power off
// (EWX_SHUTDOWN, EWX_POWEROFF), interactively, so that its policy may ask
// the user; false with a Win32 error when there is no bus or it refuses.
bool ask_host_to_restart(UINT flags, DWORD* error);

} // namespace platform

#endif
