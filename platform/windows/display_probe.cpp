#include "platform/windows/display_probe.h"

#include <xcb/xcb.h>

#include <chrono>
#include <dlfcn.h>
#include <thread>

namespace platform {

namespace {

// The connection alone, without what Xlib asks the server when it opens a
// display: one round trip instead of several, before the toolkit opens its own.
struct xcb_calls {
  decltype(&xcb_connect) connect = nullptr;
  decltype(&xcb_connection_has_error) has_error = nullptr;
  decltype(&xcb_disconnect) disconnect = nullptr;
};

// The library is loaded on the first question: a program that runs without
// a window never loads it. It stays loaded; the X library the toolkit
// brings uses the same copy.
const xcb_calls* xcb() {
  static const xcb_calls calls = [] {
    xcb_calls found;
    if (void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_GLOBAL)) {
      found.connect = reinterpret_cast<decltype(&xcb_connect)>(dlsym(library, "xcb_connect"));
      found.has_error = reinterpret_cast<decltype(&xcb_connection_has_error)>(
          dlsym(library, "xcb_connection_has_error"));
      found.disconnect =
          reinterpret_cast<decltype(&xcb_disconnect)>(dlsym(library, "xcb_disconnect"));
    }
    return found;
  }();
  return calls.connect && calls.has_error && calls.disconnect ? &calls : nullptr;
}

xcb_connection_t* connected(const xcb_calls* calls, const char* name) {
  xcb_connection_t* connection = calls->connect(name, nullptr);
  if (!calls->has_error(connection))
    return connection;
  calls->disconnect(connection);
  return nullptr;
}

} // namespace

bool display_can_be_opened(const char* name) {
  static xcb_connection_t* kept = nullptr;
  const xcb_calls* calls = xcb();
  // A server that resets as its last client leaves refuses connections for
  // a moment; a few tries tell that from a display that is not there.
  for (int tries = 0; calls && kept == nullptr && tries < 10; ++tries) {
    if (tries > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kept = connected(calls, name);
  }
  return kept != nullptr;
}

} // namespace platform
