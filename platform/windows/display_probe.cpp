#include "platform/windows/display_probe.h"

#include <X11/Xlib.h>

#include <chrono>
#include <dlfcn.h>
#include <thread>

namespace platform {

namespace {

using open_display_call = Display* (*)(const char*);

// The X library is loaded on the first question: a program that runs
// without a window never loads it. It stays loaded, as the toolkit that
// follows uses the same copy.
open_display_call x_open_display() {
  static const open_display_call call = [] {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    return library ? reinterpret_cast<open_display_call>(dlsym(library, "XOpenDisplay")) : nullptr;
  }();
  return call;
}

} // namespace

bool display_can_be_opened(const char* name) {
  static Display* kept = nullptr;
  open_display_call open_display = x_open_display();
  // A server that resets as its last client leaves refuses connections for
  // a moment; a few tries tell that from a display that is not there.
  for (int tries = 0; open_display && kept == nullptr && tries < 10; ++tries) {
    if (tries > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kept = open_display(name);
  }
  return kept != nullptr;
}

} // namespace platform
