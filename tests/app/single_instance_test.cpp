// A second copy of the program next to a first one, as separate processes on
// an X server of the test's own, so that windows, focus and stacking order
// are those of this test alone. Windows are looked at with xdotool and xprop;
// the stacking order with Xlib.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

const char* const builder_title = "Volumora Diskette Erstellen";
const char* const probe_title = "first copy without a modal window";
constexpr auto poll_interval = 10ms;
constexpr auto patience = 15s;

std::string output_of(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return output;
  char buffer[256];
  while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
    output.append(buffer, got);
  pclose(pipe);
  return output;
}

std::set<unsigned long> visible_windows_named(const std::string& title) {
  std::istringstream ids(output_of("xdotool search --onlyvisible --name '^" + title + "$'"));
  std::set<unsigned long> windows;
  for (unsigned long id; ids >> id;)
    windows.insert(id);
  return windows;
}

unsigned long focused_window() {
  return std::strtoul(output_of("xdotool getwindowfocus").c_str(), nullptr, 10);
}

// Asks found every poll interval until it holds; false when patience runs out.
bool poll_until(const std::function<bool()>& found) {
  for (auto end = std::chrono::steady_clock::now() + patience;
       std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(poll_interval))
    if (found())
      return true;
  return false;
}

// A visible window of that title that is not among the known ones; 0 when
// none turns up in time.
unsigned long wait_for_new_window(const std::string& title,
                                  const std::set<unsigned long>& known = {}) {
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

void press_escape_in(unsigned long window) {
  output_of("xdotool windowfocus --sync " + std::to_string(window) + " key Escape");
}

// What a window manager does when it iconifies a window.
void iconify_as_a_window_manager_would(unsigned long window) {
  std::string id = std::to_string(window);
  output_of("xdotool windowunmap --sync " + id);
  output_of("xprop -id " + id + " -f WM_STATE 32c -set WM_STATE 3");
}

// Xvfb on a free display number, which it reports once it accepts clients.
std::string start_x_server(pid_t* server) {
  int report[2];
  if (pipe(report) != 0)
    return "";
  std::string report_fd = std::to_string(report[1]);
  std::vector<const char*> argv = {"Xvfb",      "-displayfd", report_fd.c_str(),
                                   "-screen",   "0",          "1280x1024x24",
                                   "-nolisten", "tcp",        nullptr};
  int spawned =
      posix_spawnp(server, "Xvfb", nullptr, nullptr, const_cast<char**>(argv.data()), environ);
  close(report[1]);
  std::string number;
  pollfd waiting{report[0], POLLIN, 0};
  char c;
  while (spawned == 0 && poll(&waiting, 1, 10000) > 0 && read(report[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(report[0]);
  return number.empty() ? "" : ":" + number;
}

class second_copy : public testing::Test {
protected:
  void SetUp() override {
    std::string server_display = start_x_server(&x_server);
    ASSERT_FALSE(server_display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", server_display.c_str(), 1);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The program's sockets go to a directory of the test's own too.
    std::string pattern = std::string(std::getenv("HOME")) + "/run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    runtime_dir = pattern;
    setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
  }

  void TearDown() override {
    for (pid_t pid : started) {
      kill(pid, SIGCONT);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (!runtime_dir.empty())
      std::filesystem::remove_all(runtime_dir);
    if (display)
      XCloseDisplay(display);
    if (x_server > 0) {
      kill(x_server, SIGTERM);
      waitpid(x_server, nullptr, 0);
    }
  }

  pid_t start(const char* program, std::vector<std::string> arguments = {}) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ), 0);
    started.insert(pid);
    return pid;
  }

  // The exit code, or -1 when the process does not end in time.
  int exit_code_of(pid_t pid) {
    int status = 0;
    if (!poll_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }))
      return -1;
    started.erase(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Looks without collecting the exit status.
  bool is_running(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }

  // A window over the whole screen that has the focus.
  Window cover_the_screen() {
    Window root = DefaultRootWindow(display);
    Window cover = XCreateSimpleWindow(display, root, 0, 0, DisplayWidth(display, 0),
                                       DisplayHeight(display, 0), 0, 0, 0);
    XMapRaised(display, cover);
    XSync(display, False);
    XSetInputFocus(display, cover, RevertToParent, CurrentTime);
    XSync(display, False);
    return cover;
  }

  bool is_above(Window upper, Window lower) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    int upper_at = -1, lower_at = -1; // children come bottom first
    for (unsigned int i = 0; i < count; ++i) {
      if (children[i] == upper)
        upper_at = static_cast<int>(i);
      if (children[i] == lower)
        lower_at = static_cast<int>(i);
    }
    if (children)
      XFree(children);
    return upper_at > lower_at && lower_at >= 0;
  }

  pid_t x_server = 0;
  Display* display = nullptr;
  std::string runtime_dir;
  std::set<pid_t> started;
};

TEST_F(second_copy, BringsTheModalWindowOfTheFirstToTheFrontAndEndsWithOne) {
  pid_t first = start(VOLMOBLD_PATH);
  unsigned long wizard = wait_for_new_window(builder_title);
  ASSERT_NE(wizard, 0u);
  Window cover = cover_the_screen();
  ASSERT_NE(focused_window(), wizard);

  EXPECT_EQ(exit_code_of(start(VOLMOBLD_PATH)), 1);

  EXPECT_EQ(focused_window(), wizard);
  EXPECT_TRUE(is_above(wizard, cover));
  EXPECT_EQ(visible_windows_named(builder_title), std::set<unsigned long>{wizard})
      << "the second copy showed a window of its own";
  press_escape_in(wizard);
  EXPECT_EQ(exit_code_of(first), 0);
}

TEST_F(second_copy, RestoresTheModalWindowOfTheFirstWhenMinimised) {
  pid_t first = start(VOLMOBLD_PATH);
  unsigned long wizard = wait_for_new_window(builder_title);
  ASSERT_NE(wizard, 0u);
  iconify_as_a_window_manager_would(wizard);
  ASSERT_TRUE(visible_windows_named(builder_title).empty());

  EXPECT_EQ(exit_code_of(start(VOLMOBLD_PATH)), 1);

  EXPECT_EQ(visible_windows_named(builder_title), std::set<unsigned long>{wizard});
  EXPECT_EQ(focused_window(), wizard);
  press_escape_in(wizard);
  EXPECT_EQ(exit_code_of(first), 0);
}

TEST_F(second_copy, RunsWhenTheFirstShowsNoModalWindow) {
  pid_t first = start(PROBE_PATH);
  ASSERT_NE(wait_for_new_window(probe_title), 0u);

  pid_t second = start(VOLMOBLD_PATH);
  unsigned long wizard = wait_for_new_window(builder_title);
  ASSERT_NE(wizard, 0u);
  EXPECT_TRUE(is_running(second));
  press_escape_in(wizard);
  EXPECT_EQ(exit_code_of(second), 0);

  kill(first, SIGTERM);
  EXPECT_EQ(exit_code_of(first), 0);
}

TEST_F(second_copy, IsNotKeptOutByACopyThatCrashed) {
  pid_t crashed = start(VOLMOBLD_PATH);
  ASSERT_NE(wait_for_new_window(builder_title), 0u);
  kill(crashed, SIGKILL);
  EXPECT_EQ(exit_code_of(crashed), 128 + SIGKILL);

  pid_t second = start(VOLMOBLD_PATH);
  unsigned long wizard = wait_for_new_window(builder_title);
  ASSERT_NE(wizard, 0u);
  // The new first copy is found in its turn.
  EXPECT_EQ(exit_code_of(start(VOLMOBLD_PATH)), 1);
  EXPECT_EQ(focused_window(), wizard);
  press_escape_in(wizard);
  EXPECT_EQ(exit_code_of(second), 0);
}

TEST_F(second_copy, DoesNotWaitLongForAFirstCopyThatIsStuck) {
  pid_t stuck = start(VOLMOBLD_PATH);
  unsigned long stuck_wizard = wait_for_new_window(builder_title);
  ASSERT_NE(stuck_wizard, 0u);
  kill(stuck, SIGSTOP);

  pid_t second = start(VOLMOBLD_PATH);
  unsigned long wizard = wait_for_new_window(builder_title, {stuck_wizard});
  ASSERT_NE(wizard, 0u);
  press_escape_in(wizard);
  EXPECT_EQ(exit_code_of(second), 0);

  kill(stuck, SIGCONT);
  press_escape_in(stuck_wizard);
  EXPECT_EQ(exit_code_of(stuck), 0);
}

} // namespace
