#include "platform/display_probe.h"

#include <X11/Xlib.h>

namespace platform {

bool display_can_be_opened(const char* name) {
  static Display* kept = nullptr;
  if (kept != nullptr)
    return true;
  kept = XOpenDisplay(name);
  return kept != nullptr;
}

} // namespace platform
