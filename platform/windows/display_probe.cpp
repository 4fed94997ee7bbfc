#include "platform/windows/display_probe.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace platform {

bool display_can_be_opened(const char* name) {
  static Display* kept = nullptr;
  // A server that resets as its last client leaves refuses connections for
  // a moment; a few tries tell that from a display that is not there.
  for (int tries = 0; kept == nullptr && tries < 10; ++tries) {
    if (tries > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kept = XOpenDisplay(name);
  }
  return kept != nullptr;
}

} // namespace platform
