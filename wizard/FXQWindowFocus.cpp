#include "wizard/FXQWindowFocus.h"

#include <X11/Xlib.h>

#include <string>

using namespace FX;

namespace {

Display* displayOf(FXApp* app) {
  return static_cast<Display*>(app->getDisplay());
}

// The window manager's answer to a request of an ordinary application.
const long SOURCE_APPLICATION = 1;

void askWindowManager(FXTopWindow* window) {
  Display* display = displayOf(window->getApp());
  XEvent request = {};
  request.xclient.type = ClientMessage;
  request.xclient.window = window->id();
  request.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = SOURCE_APPLICATION;
  request.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

// The program's top-level window that holds the X window, or null; menus
// and tooltips are shells, not top-level windows, and take no focus.
FXTopWindow* topWindowOf(FXApp* app, Window xid) {
  FXWindow* window = app->findWindowWithId(xid);
  FXWindow* shell = window ? window->getShell() : nullptr;
  return shell && shell->isMemberOf(FXMETACLASS(FXTopWindow)) ? static_cast<FXTopWindow*>(shell)
                                                              : nullptr;
}

bool hasXFocus(FXTopWindow* window) {
  Window focused = None;
  int revert = 0;
  XGetInputFocus(displayOf(window->getApp()), &focused, &revert);
  return focused == window->id();
}

} // namespace

bool fxqWindowManagerRuns(FXApp* app) {
  Display* display = displayOf(app);
  if (!display)
    return false;
  const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

// A window that has the focus already asks for nothing: a window manager
// asked again would take the focus away and give it back, and keys typed
// meanwhile would be lost.
void fxqTakeFocus(FXTopWindow* window) {
  if (!window->id() || hasXFocus(window))
    return;
  if (fxqWindowManagerRuns(window->getApp())) {
    askWindowManager(window);
    return;
  }
  // X refuses the focus to a window that is not viewable (a window mapped
  // and at once withdrawn again).
  Display* display = displayOf(window->getApp());
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window->id(), &attributes) &&
      attributes.map_state == IsViewable)
    XSetInputFocus(display, window->id(), RevertToParent, CurrentTime);
}

void fxqFollowFocusEvent(FXApp* app, const FXRawEvent& event) {
  if (event.type == MapNotify && !event.xmap.override_redirect) {
    FXTopWindow* window = topWindowOf(app, event.xmap.window);
    if (window && window->id() == event.xmap.window)
      fxqTakeFocus(window);
  } else if (event.type == ButtonPress) {
    // While a box is up, a click elsewhere leaves the focus with the box.
    FXTopWindow* window = topWindowOf(app, event.xbutton.window);
    FXWindow* modal = app->getModalWindow();
    if (window && (!modal || modal == window) && !fxqWindowManagerRuns(app))
      fxqTakeFocus(window);
  }
}
