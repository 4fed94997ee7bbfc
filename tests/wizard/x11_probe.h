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

// True when no other window covers any of a top-level window.
bool clear_of_others(FX::FXWindow* window);

// What X shows of a window, children included, row by row, and its size;
// empty when it cannot be read.
std::vector<FX::FXColor> window_pixels(FX::FXWindow* window, FX::FXint& width, FX::FXint& height);

// The cursor the server shows with the pointer over window (a top-level
// window, raised for this), as size, hot spot and pixels; empty when the
// server lacks XFIXES or other clients keep the pointer elsewhere.
std::vector<unsigned long> cursor_over(FX::FXWindow* window);

#endif
