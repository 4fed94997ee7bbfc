// Looks at what the X server shows, apart from FOX's own view of it. Kept
// apart because Xlib's macros clash with GoogleTest.
#ifndef TESTS_WIZARD_X11_PROBE_H
#define TESTS_WIZARD_X11_PROBE_H

#include <fx.h>

#include <vector>

// True when the window is mapped and all its ancestors are.
bool is_viewable(FX::FXWindow* window);

// Events X has for the application that it has not handled yet.
int pending_events(FX::FXApp* app);

// Moves the pointer to a position on the screen.
void move_pointer(FX::FXApp* app, FX::FXint x, FX::FXint y);

// The cursor the server shows at the pointer, as size, hot spot and pixels.
std::vector<unsigned long> shown_cursor(FX::FXApp* app);

#endif
