#include "desktop_session.h"

#include "test_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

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
}

bool desktop_session::start_x_server(int dpi, const std::string& screen) {
  if (!display.start(screen, dpi))
    return false;
  setenv("DISPLAY", display.display().c_str(), 1);
  return dpi <= 0 ||
         run_command("echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -nocpp -merge").status ==
             0;
}

std::filesystem::path desktop_session::start_desktop(desktop_parts parts) {
  const std::filesystem::path root = empty_test_folder();
  for (const char* folder : {"home", "run"})
    std::filesystem::create_directories(root / folder);
  std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("VOLMOBLD_PREFIX", (root / "prefix").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  if (parts.recording_machine)
    make_recording_default_machine();
  if (parts.window_manager && !start_window_manager(root))
    return {};
  return root;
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
