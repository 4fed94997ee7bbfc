#include "platform/display_probe.h"

#include <X11/Xlib.h>

namespace platform {

bool display_can_be_opened(const char* name) {
  Display* display = XOpenDisplay(name);
  if (display == nullptr)
    return false;
  XCloseDisplay(display);
  return true;
}

} // namespace platform
