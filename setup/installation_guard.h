// Which directories the removal may empty and prune. A path read from the
// registry decides what is deleted, so the dangerous ones are refused.
#ifndef SETUP_INSTALLATION_GUARD_H
#define SETUP_INSTALLATION_GUARD_H

#include <fx.h>

// An installation directory that must not be emptied: empty after
// trimming, not a full drive path, a drive root, the Windows directory or
// one above it, the desktop folder, or the host user's home or one above it;
// each as written and as the host reaches it through symbolic links.
bool isRefusedInstallationDirectory(const FX::FXString& directory);

// A directory the climb of the pruning never removes, however empty: a
// drive root, the Windows directory, the desktop folder, the user's home.
bool isProtectedDirectory(const char* directory);

#endif
