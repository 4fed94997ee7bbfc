#include "platform/windows/x11_windows.h"

#include "platform/core/last_error.h"

#include <optional>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {
namespace {

class layer_display {
public:
  ~layer_display() {
    if (display_)
      XCloseDisplay(display_);
  }
  Display* get() {
    if (!display_)
      display_ = XOpenDisplay(nullptr);
    return display_;
  }

private:
  Display* display_ = nullptr;
};

Display* x_display() {
  static layer_display display;
  return display.get();
}

// Xlib's default error handler ends the process; a window id from another
// process may name a window that is already gone. Errors of other display
// connections go on to the handler that was there before.
class x_error_trap {
public:
  explicit x_error_trap(Display* display) {
    display_ = display;
    failed_ = false;
    previous_ = XSetErrorHandler(&record);
  }
  ~x_error_trap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  x_error_trap(const x_error_trap&) = delete;
  x_error_trap& operator=(const x_error_trap&) = delete;

  // Waits for the server's verdict on every request made so far.
  bool succeeded() {
    XSync(display_, False);
    return !failed_;
  }

private:
  static int record(Display* display, XErrorEvent* error) {
    if (display != display_)
      return previous_ ? previous_(display, error) : 0;
    failed_ = true;
    return 0;
  }
  static inline Display* display_ = nullptr;
  static inline bool failed_ = false;
  static inline XErrorHandler previous_ = nullptr;
};

long wm_state(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "WM_STATE", False), 0, 2, False,
                         AnyPropertyType, &type, &format, &items, &after, &data) != Success)
    return WithdrawnState;
  long state = type != None && format == 32 && items >= 1 ? reinterpret_cast<long*>(data)[0]
                                                          : WithdrawnState;
  if (data)
    XFree(data);
  return state;
}

// An ICCCM window manager owns the selection WM_S<screen>.
bool window_manager_running(Display* display, int screen) {
  std::string selection = "WM_S" + std::to_string(screen);
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

void ask_to_activate(Display* display, Window root, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1; // from an application
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// What a call about one window starts from: the display, the window's
// attributes and a trap for the call's X errors.
class window_access {
public:
  // False where there is no display or no such window.
  bool open(Window window) {
    display = x_display();
    if (!display)
      return false;
    trap_.emplace(display);
    return XGetWindowAttributes(display, window, &attributes) != 0;
  }
  bool succeeded() { return trap_->succeeded(); }

  Display* display = nullptr;
  XWindowAttributes attributes{};

private:
  std::optional<x_error_trap> trap_;
};

} // namespace

BOOL x11_window_placement(unsigned long window, WINDOWPLACEMENT* placement) {
  window_access access;
  if (!access.open(window))
    return fail(ERROR_INVALID_WINDOW_HANDLE);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(access.display, window, access.attributes.root, 0, 0, &x, &y, &child);
  bool iconic =
      access.attributes.map_state == IsUnmapped && wm_state(access.display, window) == IconicState;
  if (!access.succeeded())
    return fail(ERROR_INVALID_WINDOW_HANDLE);
  placement->flags = 0;
  placement->showCmd = iconic ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  placement->rcNormalPosition = {x, y, x + access.attributes.width, y + access.attributes.height};
  return TRUE;
}

BOOL x11_show_window(unsigned long window, int command) {
  window_access access;
  if (!access.open(window))
    return fail(ERROR_INVALID_WINDOW_HANDLE);
  if (command == SW_RESTORE)
    XMapRaised(access.display, window);
  access.succeeded();
  return access.attributes.map_state == IsViewable;
}

BOOL x11_set_foreground_window(unsigned long window) {
  window_access access;
  if (!access.open(window))
    return fail(ERROR_INVALID_WINDOW_HANDLE);
  if (window_manager_running(access.display, XScreenNumberOfScreen(access.attributes.screen))) {
    ask_to_activate(access.display, access.attributes.root, window);
  } else {
    XRaiseWindow(access.display, window);
    XSetInputFocus(access.display, window, RevertToParent, CurrentTime);
  }
  return access.succeeded() ? TRUE : FALSE;
}

} // namespace platform
