// A second copy of the program next to a first one, as separate processes on
// an X server of the test's own, so that windows, focus and stacking order
// are those of this test alone. Windows are looked at with xdotool and xprop;
// the stacking order with Xlib.
#include "desktop_session.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <X11/Xlib.h>
#include <unistd.h>

namespace {

const char* const builder_title = "Volumora Diskette Erstellen";
const char* const probe_title = "first copy without a modal window";

void press_escape_in(unsigned long window) {
  xdotool("windowfocus --sync " + std::to_string(window) + " key Escape");
}

// What a window manager does when it iconifies a window.
void iconify_as_a_window_manager_would(unsigned long window) {
  std::string id = std::to_string(window);
  xdotool("windowunmap --sync " + id);
  output_of("xprop -id " + id + " -f WM_STATE 32c -set WM_STATE 3");
}

class second_copy : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    make_recording_default_machine();
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The program's sockets go to a directory of the test's own too.
    runtime_dir = empty_test_folder().string();
    std::filesystem::permissions(runtime_dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
  }

  void TearDown() override {
    if (display)
      XCloseDisplay(display);
  }

  pid_t start(const char* program) { return session.start(program); }
  int exit_code_of(pid_t pid) { return session.exit_code_of(pid); }
  bool is_running(pid_t pid) { return session.is_running(pid); }
  unsigned long wait_for_new_window(const std::string& title,
                                    const std::set<unsigned long>& known = {}) {
    return session.wait_for_new_window(title, known);
  }
  std::set<unsigned long> visible_windows_named(const std::string& title) {
    return session.visible_windows_named(title);
  }
  unsigned long focused_window() { return session.focused_window(); }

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

  // Declared first: ends the programs and the server after the rest.
  desktop_session session;
  Display* display = nullptr;
  std::string runtime_dir;
};

TEST_F(second_copy, BringsTheModalWindowOfTheFirstToTheFrontAndEndsWithOne) {
  pid_t first = start(VOLMOBLD_PATH);
  unsigned long wizard = wait_for_new_window(builder_title);
  ASSERT_NE(wizard, 0u);
  Window cover = cover_the_screen();
  ASSERT_NE(focused_window(), wizard);

  const std::string said = runtime_dir + "/second-copy-stderr.txt";
  EXPECT_EQ(exit_code_of(session.start("/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"",
                                                   VOLMOBLD_PATH, said})),
            1);
  EXPECT_EQ(output_of("cat " + shell_quoted(said)),
            "volmobld: das Programm läuft schon; sein Fenster wurde nach vorn geholt\n");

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
