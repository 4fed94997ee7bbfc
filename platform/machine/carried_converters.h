// The converter tables the payload's ICU package carries, by ICU's canonical
// names, listed at build time: machine.ini is read before the payload can
// be, and may name only a code page whose table the program has.
#ifndef PLATFORM_MACHINE_CARRIED_CONVERTERS_H
#define PLATFORM_MACHINE_CARRIED_CONVERTERS_H

namespace platform {

// Ends with a null pointer.
extern const char* const carried_converters[];

} // namespace platform

#endif
