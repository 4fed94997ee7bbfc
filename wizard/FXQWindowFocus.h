// The keyboard focus of the program's top-level windows, with a window
// manager and without one. A window manager hands the focus out itself and
// is asked for it; without one X gives no window the focus, and the toolkit
// passes on no key until its window has it.
#ifndef WIZARD_FXQWINDOWFOCUS_H
#define WIZARD_FXQWINDOWFOCUS_H

#include <fx.h>

// Whether a window manager looks after the screen (it owns WM_S<screen>).
bool fxqWindowManagerRuns(FX::FXApp* app);

// Asks for the keyboard focus for window: of the window manager when one
// runs, else of X directly. Does nothing for a window without its X window.
void fxqTakeFocus(FX::FXTopWindow* window);

// What the program's windows do with the X events behind the focus: a
// top-level window takes the focus when it maps, and, without a window
// manager, when it is clicked.
void fxqFollowFocusEvent(FX::FXApp* app, const FX::FXRawEvent& event);

#endif
