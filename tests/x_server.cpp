#include "x_server.h"

#include "shell_command.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // adddup2 onto itself clears close-on-exec for the write end.
  posix_spawn_file_actions_adddup2(&actions, report[1], report[1]);
  const int spawned =
      posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  if (spawned != 0)
    pid_ = 0;
  std::string number;
  pollfd waiting{report[0], POLLIN, 0};
  char c;
  while (spawned == 0 && poll(&waiting, 1, 10000) > 0 && read(report[0], &c, 1) == 1 && c != '\n')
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
