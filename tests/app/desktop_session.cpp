#include "desktop_session.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace std::chrono_literals;

bool poll_until(const std::function<bool()>& found, std::chrono::milliseconds patience) {
  for (auto end = std::chrono::steady_clock::now() + patience;
       std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(10ms))
    if (found())
      return true;
  return found();
}

// Bounded in time: a --sync wait on a window that went away never ends.
std::string xdotool(const std::string& arguments) {
  return output_of("timeout 10 xdotool " + arguments);
}

namespace {

std::set<unsigned long> window_ids(const std::string& output) {
  std::istringstream ids(output);
  std::set<unsigned long> windows;
  for (unsigned long id; ids >> id;)
    windows.insert(id);
  return windows;
}

} // namespace

desktop_session::~desktop_session() {
  for (pid_t pid : started) {
    kill(pid, SIGCONT);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  stop_x_server();
}

// Xvfb reports its number once it listens, yet a server starting beside it
// may still take that number's socket away while it looks for its own; the
// display counts as up only once a client has opened it, and another server
// is started when none can. -noreset keeps the server, and the resources
// loaded into it, up while no client is connected.
bool desktop_session::start_x_server(int dpi, const std::string& screen) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (launch_x_server(dpi, screen) &&
        poll_until([] { return run_command("xprop -root WM_NAME >/dev/null 2>&1").status == 0; },
                   5s))
      return dpi <= 0 ||
             run_command("echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -nocpp -merge")
                     .status == 0;
    stop_x_server();
  }
  return false;
}

bool desktop_session::launch_x_server(int dpi, const std::string& screen) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return false;
  std::string report_fd = std::to_string(report[1]);
  const std::string resolution = std::to_string(dpi);
  std::vector<const char*> argv = {"Xvfb",      "-displayfd", report_fd.c_str(),
                                   "-screen",   "0",          screen.c_str(),
                                   "-nolisten", "tcp",        "-noreset"};
  if (dpi > 0)
    argv.insert(argv.end(), {"-dpi", resolution.c_str()});
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, report[1], report[1]);
  int spawned =
      posix_spawnp(&x_server, "Xvfb", &actions, nullptr, const_cast<char**>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  if (spawned != 0)
    x_server = 0;
  std::string number;
  pollfd waiting{report[0], POLLIN, 0};
  char c;
  while (spawned == 0 && poll(&waiting, 1, 10000) > 0 && read(report[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(report[0]);
  if (number.empty())
    return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

void desktop_session::stop_x_server() {
  if (x_server <= 0)
    return;
  kill(x_server, SIGTERM);
  waitpid(x_server, nullptr, 0);
  x_server = 0;
}

pid_t desktop_session::start(const std::string& program, std::vector<std::string> arguments) {
  require_recording_machine();
  return spawn(program, std::move(arguments), {});
}

pid_t desktop_session::start_making_default_machine(const std::string& program,
                                                    std::vector<std::string> arguments) {
  const std::string prefix = prefix_of_started_programs();
  if (access((prefix + "/machine.ini").c_str(), F_OK) == 0)
    throw machine_would_restart_the_host(prefix + " has a machine already");
  return spawn(program, std::move(arguments),
               {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + prefix + ".no-system-bus"});
}

// The test's environment with the given variables put over it.
pid_t desktop_session::spawn(const std::string& program, std::vector<std::string> arguments,
                             std::vector<std::string> environment) {
  for (char** at = environ; *at != nullptr; ++at) {
    std::string variable = *at;
    bool replaced = false;
    for (const std::string& own : environment)
      replaced |= variable.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0;
    if (!replaced)
      environment.push_back(variable);
  }
  std::vector<char*> envp;
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    return 0;
  started.insert(pid);
  return pid;
}

bool desktop_session::start_window_manager(const std::string& folder) {
  const std::string up = folder + "/window-manager-up";
  unlink(up.c_str());
  if (start("/usr/bin/openbox", {"--sm-disable", "--startup", "touch " + shell_quoted(up)}) == 0)
    return false;
  return poll_until([&] { return access(up.c_str(), F_OK) == 0; });
}

int desktop_session::exit_code_of(pid_t pid, std::chrono::milliseconds patience) {
  int status = 0;
  if (!poll_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, patience))
    return -1;
  started.erase(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool desktop_session::is_running(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

std::set<unsigned long> desktop_session::visible_windows_named(const std::string& title) {
  return window_ids(xdotool("search --onlyvisible --name " + shell_quoted("^" + title + "$")));
}

std::set<unsigned long> desktop_session::visible_program_windows() {
  return window_ids(xdotool("search --onlyvisible --classname '^volmobld$'"));
}

unsigned long desktop_session::wait_for_new_window(const std::string& title,
                                                   const std::set<unsigned long>& known) {
  unsigned long found = 0;
  poll_until([&] {
    for (unsigned long window : visible_windows_named(title))
      if (!known.count(window)) {
        found = window;
        return true;
      }
    return false;
  });
  return found;
}

std::string desktop_session::screen_report(pid_t program) {
  std::string report =
      is_running(program) ? "the program runs"
                          : "the program ended with " +
                                std::to_string(exit_code_of(program, std::chrono::milliseconds(0)));
  report += "; the program's windows, mapped or not:";
  for (unsigned long window : window_ids(xdotool("search --classname '^volmobld$'")))
    report += " \"" + window_name(window) + "\"" +
              (visible_windows_named(window_name(window)).count(window) ? "" : " (not visible)");
  report += "; every visible window:";
  for (unsigned long window : window_ids(xdotool("search --onlyvisible --name ''")))
    report += " \"" + window_name(window) + "\"";
  return report;
}

std::string desktop_session::window_name(unsigned long window) {
  std::string name = xdotool("getwindowname " + std::to_string(window));
  while (!name.empty() && name.back() == '\n')
    name.pop_back();
  return name;
}

int desktop_session::window_height(unsigned long window) {
  std::string shell = xdotool("getwindowgeometry --shell " + std::to_string(window));
  size_t at = shell.find("HEIGHT=");
  return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + 7);
}

unsigned long desktop_session::focused_window() {
  return std::strtoul(xdotool("getwindowfocus").c_str(), nullptr, 10);
}

void desktop_session::press(unsigned long window, const std::string& keys) {
  xdotool("windowfocus --sync " + std::to_string(window) + " key --delay 30 " + keys);
}

void desktop_session::type(unsigned long window, const std::string& text) {
  xdotool("windowfocus --sync " + std::to_string(window) + " type --delay 30 " +
          shell_quoted(text));
}
