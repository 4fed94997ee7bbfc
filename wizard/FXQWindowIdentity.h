// What a top-level window of the program tells the window manager about
// itself: the class the desktop's menu entries name (WM_CLASS), the
// program's icon (_NET_WM_ICON) and, for a window of fixed size, that size
// as its least and greatest (WM_NORMAL_HINTS) and Motif hints without the
// resize and maximise functions and decorations (_MOTIF_WM_HINTS), so that
// no window manager lets the user maximise or resize it. Openbox still
// draws its theme's maximise button on such a window, but does nothing
// when it is pressed.
#ifndef WIZARD_FXQWINDOWIDENTITY_H
#define WIZARD_FXQWINDOWIDENTITY_H

#include <fx.h>

// After the window's create(); does nothing for a window without its X window.
void fxqIdentifyWindow(FX::FXTopWindow* window);

// Before a fixed-size window takes the size w x h: a window manager keeps a
// window within the sizes it was last told.
void fxqFixWindowSize(FX::FXTopWindow* window, FX::FXint w, FX::FXint h);

#endif
