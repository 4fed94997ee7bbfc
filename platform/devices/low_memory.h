// Inside the layer: memory below 4 GB whose 32-bit addresses a program
// puts into VWIN32's register block and disk packet.
#ifndef PLATFORM_DEVICES_LOW_MEMORY_H
#define PLATFORM_DEVICES_LOW_MEMORY_H

#include "platform/win32/win32_types.h"

namespace platform {

// The host address of length bytes at a 32-bit address, when they lie
// within one block of AllocateLowMemory; null otherwise.
void* resolve_low_memory(DWORD address, DWORD length);

} // namespace platform

#endif
