// Moving one file or directory between two located names, shared by
// MoveFileA and MoveFileExA.
#ifndef PLATFORM_FILES_ENTRY_MOVES_H
#define PLATFORM_FILES_ENTRY_MOVES_H

#include "platform/files/call_support.h"

namespace platform {

// A rename within one host file system; a file also moves by copy and
// delete within one drive letter, and between drives when across_drives.
// FALSE with the last error set.
BOOL move_entry(const named_entry& from, const named_entry& to, bool across_drives);

} // namespace platform

#endif
