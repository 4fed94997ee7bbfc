// An X server of the test's own: Xvfb on a display it picks itself, ended
// by its process id, and by the kernel when the process that started it
// dies (left behind, it would keep whoever reads the output waiting).
#ifndef TESTS_X_SERVER_H
#define TESTS_X_SERVER_H

#include <string>

#include <sys/types.h>

class x_server {
public:
  x_server() = default;
  ~x_server() { stop(); }
  x_server(const x_server&) = delete;
  x_server& operator=(const x_server&) = delete;

  // Starts Xvfb with screen as its -screen takes it ("1280x1024x24"), at dpi
  // when positive, its output into the file log when one is given. True once
  // a client has opened the display.
  bool start(const std::string& screen, int dpi = 0, const std::string& log = "");
  void stop();

  // ":N"; empty while no server runs.
  const std::string& display() const { return display_; }
  // 0 while no server runs.
  pid_t pid() const { return pid_; }

private:
  bool launch(const std::string& screen, int dpi, const std::string& log);
  bool opens() const;

  pid_t pid_ = 0;
  std::string display_;
};

#endif
