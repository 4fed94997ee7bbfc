// How a window of one process receives messages from another: every window
// listens on a Unix socket named after its class, the X display and the
// process, in a directory private to the user ($XDG_RUNTIME_DIR/win32-windows,
// else /tmp/win32-windows-<uid>). A connection carries one message and its
// answer.
#ifndef PLATFORM_WINDOWS_WINDOW_SOCKET_H
#define PLATFORM_WINDOWS_WINDOW_SOCKET_H

#include "platform/win32/win32_types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct window_message {
  uint32_t message = 0;
  uint64_t wparam = 0;
  int64_t lparam = 0;
};

// One accepted connection whose message waits for its answer.
class window_call {
public:
  explicit window_call(int connection) : connection_(connection) {}
  ~window_call();
  window_call(const window_call&) = delete;
  window_call& operator=(const window_call&) = delete;

  window_message message;
  // Best effort: a caller that gave up is not an error of the window.
  void reply(int64_t result);

private:
  int connection_;
};

class window_listener {
public:
  // Listens for a window of the class; a socket left by a crashed process
  // under the same name is replaced. Null with a Win32 error.
  static std::unique_ptr<window_listener> open(const std::string& class_name, DWORD* error);
  // Stops listening and removes the socket (only in the process that made it).
  ~window_listener();
  window_listener(const window_listener&) = delete;
  window_listener& operator=(const window_listener&) = delete;

  int fd() const { return fd_; }

  enum class accept_status { nothing_pending, dropped, received };
  // Takes the next waiting connection without blocking the caller for long:
  // a connection that sends no whole message in time is dropped.
  accept_status accept_call(std::unique_ptr<window_call>* out);

private:
  window_listener(int fd, std::string path);
  int fd_;
  std::string path_;
  long owner_pid_;
};

// The socket of a live window of the class on this display, newest first;
// sockets of crashed processes found on the way are removed. False when none.
bool find_window_socket(const std::string& class_name, std::string* path);

// Sends one message to the window behind a socket. False with a Win32 error
// when it is gone or gives no answer within a few seconds.
bool send_window_message(const std::string& path, const window_message& message, int64_t* answer,
                         DWORD* error);

} // namespace platform

#endif
