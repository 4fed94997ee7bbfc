// Where on the screen a top-level window may lie: the work area the window
// manager announces (the screen less its panels), else the whole screen,
// and the room its frame takes around a window.
#ifndef WIZARD_FXQWORKAREA_H
#define WIZARD_FXQWORKAREA_H

#include <fx.h>

// _NET_WORKAREA of the current desktop, else the screen.
FX::FXRectangle fxqWorkArea(FX::FXApp* app);

// The room left, right, above and below a window that a window manager's
// frame takes: the window's _NET_FRAME_EXTENTS once it has them, else a
// title bar and border at the desktop's scale while a window manager runs,
// else none.
struct FXQFrameRoom {
  FX::FXint left, right, top, bottom;
};
FXQFrameRoom fxqFrameRoom(FX::FXTopWindow* window);

#endif
