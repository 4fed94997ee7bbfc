// Restarting the computer: politely on the 9x family, forcing running
// applications to close on the NT family after enabling the shutdown
// privilege.
#ifndef SETUP_SYSTEM_RESTART_H
#define SETUP_SYSTEM_RESTART_H

// False when the request could not be made.
bool restartComputer();

#endif
