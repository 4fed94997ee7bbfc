// The placement and foreground calls on windows of other processes, whose
// handles are X11 window ids, through a display connection of the layer's
// own (opened on first use from $DISPLAY).
#ifndef PLATFORM_WINDOWS_X11_WINDOWS_H
#define PLATFORM_WINDOWS_X11_WINDOWS_H

#include "platform/win32/win32_windows.h"

namespace platform {

// Minimised means iconified: unmapped with WM_STATE IconicState, which only a
// window manager sets. Every other window counts as shown normally, hidden
// ones included.
BOOL x11_window_placement(unsigned long window, WINDOWPLACEMENT* placement);

// SW_RESTORE maps and raises the window, which also deiconifies it under a
// window manager; the program asks for nothing else, so other commands change
// nothing. Answers whether the window was visible before.
BOOL x11_show_window(unsigned long window, int command);

// Raises the window and gives it the input focus; under a window manager the
// manager is asked to activate it.
BOOL x11_set_foreground_window(unsigned long window);

} // namespace platform

#endif
