// The real program on an X server of the test's own: Xvfb started and ended
// by its process id, a desktop of the test's own, programs spawned with the
// test's environment, windows found and keys typed with xdotool, as a user
// would.
#ifndef TESTS_DESKTOP_SESSION_H
#define TESTS_DESKTOP_SESSION_H

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

#include "recording_machine.h"
#include "shell_command.h"
#include "x_server.h"

// Asks found every 10 ms until it holds; false when patience runs out.
bool poll_until(const std::function<bool()>& found,
                std::chrono::milliseconds patience = std::chrono::seconds(15));

// What xdotool with these arguments wrote, after at most ten seconds.
std::string xdotool(const std::string& arguments);

class desktop_session {
public:
  desktop_session() = default;
  desktop_session(const desktop_session&) = delete;
  desktop_session& operator=(const desktop_session&) = delete;
  // Ends every program still running and the X server, by their ids.
  ~desktop_session();

  // Starts Xvfb on a free display and points DISPLAY at it; false when it
  // does not come up. With dpi, the screen has that resolution and the
  // display's resources say Xft.dpi: dpi, as a high-DPI desktop's do. The
  // screen is width x height x depth, as Xvfb's -screen takes it.
  bool start_x_server(int dpi = 0, const std::string& screen = "1280x1024x24");

  // What a desktop of the test's own has besides its folders.
  struct desktop_parts {
    bool recording_machine = true; // made in the prefix, else the test makes its own
    bool window_manager = false;
  };
  // The test's empty folder (empty_test_folder()) as a desktop: home/,
  // prefix/ (made by whoever makes its machine) and run/ (the runtime
  // directory, the owner's alone) become HOME, VOLMOBLD_PREFIX and
  // XDG_RUNTIME_DIR; then the parts asked for. The folder; empty when the
  // window manager did not come up.
  std::filesystem::path start_desktop(desktop_parts parts);

  // Starts a program under test on the machine of $VOLMOBLD_PREFIX; throws
  // machine_would_restart_the_host, starting nothing, unless that machine
  // says restart = record.
  pid_t start(const std::string& program, std::vector<std::string> arguments = {});

  // For the tests of the default machine itself: starts the program on a
  // prefix that has no machine yet, so that it makes the default one, which
  // restarts the computer. Throws when the prefix has a machine already. The
  // test answers no restart question and checks the machine.ini written; the
  // program's system bus is a socket nobody listens on.
  pid_t start_making_default_machine(const std::string& program,
                                     std::vector<std::string> arguments = {});

  // Starts openbox and waits until it manages windows: it runs its startup
  // command only then, and a window mapped while it still reads its
  // configuration can be lost to it. The sign that it is up is a file it
  // makes in folder. False when it does not come up.
  bool start_window_manager(const std::string& folder);

  // The exit code, 128 + signal for a killed process, -1 when it does not end in time.
  int exit_code_of(pid_t pid, std::chrono::milliseconds patience = std::chrono::seconds(15));

  // Looks without collecting the exit status.
  bool is_running(pid_t pid);

  // Visible windows whose title is exactly title.
  std::set<unsigned long> visible_windows_named(const std::string& title);
  // Visible windows of the program (WM_CLASS "volmobld").
  std::set<unsigned long> visible_program_windows();
  // A visible window of that title that is not among the known ones; 0 when
  // none turns up in time.
  unsigned long wait_for_new_window(const std::string& title,
                                    const std::set<unsigned long>& known = {});
  // For a test that waited for a window in vain: whether the program still
  // runs, its windows and every visible one, by title.
  std::string screen_report(pid_t program);
  std::string window_name(unsigned long window);
  int window_height(unsigned long window);
  unsigned long focused_window();

  // Gives window the focus, then types the keys (xdotool key names).
  void press(unsigned long window, const std::string& keys);
  // Gives window the focus, then types the text as it stands.
  void type(unsigned long window, const std::string& text);

private:
  pid_t spawn(const std::string& program, std::vector<std::string> arguments,
              std::vector<std::string> environment);

  std::set<pid_t> started;
  x_server display;
};

#endif
