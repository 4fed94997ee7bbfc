// The machine made on first use of a prefix.
#ifndef PLATFORM_MACHINE_DEFAULT_MACHINE_H
#define PLATFORM_MACHINE_DEFAULT_MACHINE_H

#include "platform/machine/machine.h"

#include <string>

namespace platform {

extern const char default_machine_ini[];

// Makes the prefix with machine.ini, drive_c with WINDOWS and Desktop, and a
// formatted floppy-a.img, keeping whatever exists already. Safe when
// several processes do it at once: files appear whole or not at all.
bool create_default_machine(const std::string& prefix, machine_error* error);

} // namespace platform

#endif
