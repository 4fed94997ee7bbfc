// The machine's registry file, registry.reg in the prefix: read on first
// use and again whenever another process replaced it, rewritten atomically
// (temporary file, fsync, rename) after every change.
#ifndef PLATFORM_REGISTRY_REGISTRY_STORE_H
#define PLATFORM_REGISTRY_REGISTRY_STORE_H

#include "platform/registry/registry_tree.h"

namespace platform {

// The current machine's tree; ERROR_BADDB for a damaged file, which is
// reported once on stderr with its file and line and never overwritten.
DWORD registry_for_reading(registry_tree** out);

// Writes the tree back; on failure the change is dropped (the next call
// reads the file again) and ERROR_CANTWRITE comes back.
DWORD save_registry();

// "FILE:LINE: message" of the damaged registry file last seen, else "".
std::string registry_problem();

} // namespace platform

#endif
