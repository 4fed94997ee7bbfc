// The removal of an installation: registry entries, the desktop shortcut,
// the files of both installation directories and the directories that
// become empty, deferring what is in use until the next restart.
#ifndef SETUP_INSTALLATION_REMOVAL_H
#define SETUP_INSTALLATION_REMOVAL_H

#include <fx.h>

// True when the removal ran to the end. Nothing is changed when the
// uninstall entry, its directories or the desktop folder are missing, or
// when a directory is one the guard refuses.
bool removeInstallation();

// Deletes every file of dir (names beginning with "." excepted), then
// prunes it and up to levels - 1 parents that became empty.
bool clearDirectory(const FX::FXString& dir, int levels);
bool pruneDirectories(const char* path, int levels);

// No entries but those already scheduled and names beginning with ".".
bool isDirectoryEmptyEnough(const char* path);

#endif
