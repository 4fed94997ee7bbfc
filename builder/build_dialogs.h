// The build's status and progress dialogs, failure messages and prompts.
#ifndef BUILDER_BUILD_DIALOGS_H
#define BUILDER_BUILD_DIALOGS_H

#include <fx.h>

// The window that owns the build's dialogs: the wizard sets itself before a
// build and null afterwards.
void set_progress_owner(FX::FXWindow* owner);

#endif
