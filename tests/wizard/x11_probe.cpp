#include "x11_probe.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

using namespace FX;

namespace {
Display* display_of(FXApp* app) { return static_cast<Display*>(app->getDisplay()); }
} // namespace

bool is_viewable(FXWindow* window) {
  XWindowAttributes attributes;
  return window->id() &&
         XGetWindowAttributes(display_of(window->getApp()), window->id(), &attributes) &&
         attributes.map_state == IsViewable;
}

void move_pointer(FXApp* app, FXint x, FXint y) {
  Display* display = display_of(app);
  XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  XSync(display, False);
}

std::vector<unsigned long> shown_cursor(FXApp* app) {
  Display* display = display_of(app);
  XSync(display, False);
  int event_base = 0;
  int error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base))
    return {};
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image)
    return {};
  std::vector<unsigned long> shown = {image->width, image->height, image->xhot, image->yhot};
  shown.insert(shown.end(), image->pixels, image->pixels + image->width * image->height);
  XFree(image);
  return shown;
}

int pending_events(FXApp* app) { return XPending(display_of(app)); }
