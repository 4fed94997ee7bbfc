// The flow of "-uninstall": confirm, remove, report, offer the restart.
#ifndef SETUP_UNINSTALL_FLOW_H
#define SETUP_UNINSTALL_FLOW_H

#include <fx.h>

// Message boxes are owned by owner (the toolkit's root window).
void runUninstallFlow(FX::FXWindow* owner);

#endif
