// Whether an X display can be reached, asked before the toolkit tries, so
// that the program can say in plain words what is missing.
#ifndef PLATFORM_WINDOWS_DISPLAY_PROBE_H
#define PLATFORM_WINDOWS_DISPLAY_PROBE_H

namespace platform {

// Connects to the named display ($DISPLAY for null), trying for half a
// second, and keeps the connection until the process ends: a server that
// resets when its last client leaves (Xvfb, an X server without a session)
// must still be there for the toolkit.
bool display_can_be_opened(const char* name);

} // namespace platform

#endif
