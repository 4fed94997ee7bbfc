// Registry texts and values the removal reads and deletes, and the desktop
// folder it deletes the shortcut from.
#ifndef SETUP_REGISTRY_VALUES_H
#define SETUP_REGISTRY_VALUES_H

#include "platform/win32.h"

#include <fx.h>

// A value's text, whatever its type: up to its first zero or the end of the
// data. False (out empty) when key or value is missing.
bool readRegistryText(HKEY root, const FX::FXString& key, const FX::FXString& name,
                      FX::FXString& out);

// True when the value was there and is gone.
bool deleteRegistryValue(HKEY root, const FX::FXString& key, const FX::FXString& name);

// The desktop folder's path; false (out empty) when there is none.
bool desktopFolder(FX::FXString& out);

#endif
