// What the program's windows tell the window manager: the class the menu
// entries name, the program's icon, and a fixed size in the size hints and
// the Motif hints, so that openbox offers neither to maximise nor to resize
// them. Read back with xprop, for the wizard and a box, with and without a
// window manager.
#include "desktop_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct identity_case {
  const char* name;
  std::vector<std::string> arguments;
  const char* title;
  bool window_manager;
};

void PrintTo(const identity_case& c, std::ostream* out) {
  *out << c.name;
}

std::string property(unsigned long window, const std::string& name) {
  return output_of("xprop -id " + std::to_string(window) + " " + name + " 2>/dev/null");
}

// "program specified minimum size: 530 by 547" as "530 by 547".
std::string hint(const std::string& hints, const std::string& name) {
  const size_t at = hints.find(name + ": ");
  if (at == std::string::npos)
    return "";
  const size_t from = at + name.size() + 2;
  return hints.substr(from, hints.find('\n', from) - from);
}

class window_identity : public ::testing::TestWithParam<identity_case> {
protected:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    root = session.start_desktop({.window_manager = GetParam().window_manager});
    ASSERT_FALSE(root.empty()) << "openbox did not come up";
  }

  desktop_session session;
  fs::path root;
};

TEST_P(window_identity, names_the_program_shows_its_icon_and_keeps_its_size) {
  const identity_case& c = GetParam();
  const pid_t program = session.start(VOLMOBLD_PATH, c.arguments);
  const unsigned long window = session.wait_for_new_window(c.title);
  ASSERT_NE(window, 0u) << session.screen_report(program);
  EXPECT_NE(property(window, "WM_CLASS").find("= \"volmobld\", \"volmobld\""), std::string::npos)
      << property(window, "WM_CLASS");
  EXPECT_NE(property(window, "_NET_WM_ICON").find("Icon (48 x 48)"), std::string::npos);

  const std::string shell = xdotool("getwindowgeometry --shell " + std::to_string(window));
  const int width = std::atoi(shell.c_str() + shell.find("WIDTH=") + 6);
  const int height = std::atoi(shell.c_str() + shell.find("HEIGHT=") + 7);
  const std::string size = std::to_string(width) + " by " + std::to_string(height);
  const std::string hints = property(window, "WM_NORMAL_HINTS");
  EXPECT_EQ(hint(hints, "program specified minimum size"), size) << hints;
  EXPECT_EQ(hint(hints, "program specified maximum size"), size) << hints;
  // Motif hints: flags, functions, decorations; functions and decorations
  // are given, and neither resizing nor maximising is among them.
  const std::string motif = property(window, "_MOTIF_WM_HINTS");
  const size_t equals = motif.find("= ");
  ASSERT_NE(equals, std::string::npos) << motif;
  char* next = nullptr;
  const long flags = std::strtol(motif.c_str() + equals + 2, &next, 0);
  const long functions = std::strtol(next + 1, &next, 0);
  const long decorations = std::strtol(next + 1, &next, 0);
  EXPECT_EQ(flags & 0x3, 0x3) << motif;
  EXPECT_EQ(functions & (0x1 | 0x2 | 0x10), 0) << "all, resize or maximise: " << motif;
  EXPECT_EQ(decorations & (0x1 | 0x4 | 0x40), 0) << "all, resize handles or maximise: " << motif;
  EXPECT_NE(functions & 0x4, 0) << "the window can still be moved: " << motif;
  if (c.window_manager) {
    const std::string actions = property(window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_NE(actions.find("_NET_WM_ACTION_MOVE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;
  }
}

INSTANTIATE_TEST_SUITE_P(
    windows, window_identity,
    ::testing::Values(identity_case{"wizard", {}, "Volumora Diskette Erstellen", false},
                      identity_case{"wizard_openbox", {}, "Volumora Diskette Erstellen", true},
                      identity_case{
                          "setup_wizard_openbox", {"under_install"}, "Volumora Setup", true},
                      identity_case{"box", {"-reboot"}, "Volumora", false},
                      identity_case{"box_openbox", {"-reboot"}, "Volumora", true}),
    [](const ::testing::TestParamInfo<identity_case>& info) { return info.param.name; });

} // namespace
