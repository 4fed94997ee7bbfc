#include "x_server.h"

#include "shell_command.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Xvfb reports its number once it listens, yet a server starting beside it
// may still take that number's socket away while it looks for its own; the
// display counts as up only once a client has opened it, and another server
// is started when none can. -noreset keeps the server, and the resources
// loaded into it, up while no client is connected (SDL's probe is such a
// client).
bool x_server::start(const std::string& screen, int dpi, const std::string& log) {
  stop();
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (launch(screen, dpi, log) && opens())
      return true;
    stop();
  }
  return false;
}

bool x_server::opens() const {
  const std::string probe = "xprop -display " + display_ + " -root WM_NAME >/dev/null 2>&1";
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    if (run_command(probe).status == 0)
      return true;
  return false;
}

// Started with fork, so that it can be told to end with its parent; the
// child makes only async-signal-safe calls before exec.
bool x_server::launch(const std::string& screen, int dpi, const std::string& log) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return false;
  const std::string report_fd = std::to_string(report[1]);
  const std::string resolution = std::to_string(dpi);
  std::vector<const char*> argv = {"Xvfb",      "-displayfd", report_fd.c_str(),
                                   "-screen",   "0",          screen.c_str(),
                                   "-nolisten", "tcp",        "-noreset"};
  if (dpi > 0)
    argv.insert(argv.end(), {"-dpi", resolution.c_str()});
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
      _exit(127);
    if (!log.empty()) {
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
        _exit(127);
      close(in);
      close(out);
    }
    fcntl(report[1], F_SETFD, 0);
    execvp("Xvfb", const_cast<char**>(argv.data()));
    _exit(127);
  }
  close(report[1]);
  if (pid_ < 0)
    pid_ = 0;
  std::string number;
  pollfd waiting{report[0], POLLIN, 0};
  char c;
  while (pid_ > 0 && poll(&waiting, 1, 10000) > 0 && read(report[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(report[0]);
  if (number.empty())
    return false;
  display_ = ":" + number;
  return true;
}

void x_server::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = 0;
  display_.clear();
}
