// Whether an X display can be reached, asked before the toolkit tries, so
// that the program can say in plain words what is missing.
#ifndef PLATFORM_DISPLAY_PROBE_H
#define PLATFORM_DISPLAY_PROBE_H

namespace platform {

// Opens and closes a connection to the named display ($DISPLAY for null).
bool display_can_be_opened(const char* name);

} // namespace platform

#endif
