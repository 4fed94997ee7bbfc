// The program on high-DPI desktops: at 144 and 192 dpi (Xvfb's resolution
// and the display's Xft.dpi resource) the wizard and a box grow with the
// scale, and so does the window icon; the screens are kept as pictures in
// the build directory to be looked at.
#include "desktop_session.h"
#include "screen_pixels.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct window_case {
  const char* name;
  std::vector<std::string> arguments;
  const char* title;
};

void PrintTo(const window_case& c, std::ostream* out) {
  *out << c.name;
}

struct window_size {
  int width = 0, height = 0;
  std::string icon; // "Icon (48 x 48)"
};

// The test's folder with a recording machine in its prefix, the toolkit's
// scale left to the display's resolution.
fs::path folder_with_a_machine() {
  const fs::path root = empty_test_folder();
  setenv("VOLMOBLD_PREFIX", (root / "prefix").c_str(), 1);
  make_recording_default_machine();
  unsetenv("GDK_SCALE");
  fs::create_directories(SCREENSHOT_DIR);
  return root;
}

class high_dpi : public ::testing::TestWithParam<window_case> {
protected:
  void SetUp() override { root = folder_with_a_machine(); }

  // The window's size on a desktop of dpi, pictured.
  window_size shown_at(int dpi) {
    desktop_session session;
    window_size size;
    // As large as a real screen of that resolution, so the whole window is on it.
    const std::string screen = dpi >= 192   ? "2560x2048x24"
                               : dpi >= 144 ? "1920x1440x24"
                                            : "1280x1024x24";
    if (!session.start_x_server(dpi, screen))
      return size;
    session.start(VOLMOBLD_PATH, GetParam().arguments);
    const unsigned long window = session.wait_for_new_window(GetParam().title);
    if (window == 0)
      return size;
    const std::string shell = xdotool("getwindowgeometry --shell " + std::to_string(window));
    size.width = std::atoi(shell.c_str() + shell.find("WIDTH=") + 6);
    size.height = std::atoi(shell.c_str() + shell.find("HEIGHT=") + 7);
    const std::string icon =
        output_of("xprop -id " + std::to_string(window) + " _NET_WM_ICON 2>/dev/null");
    const size_t at = icon.find("Icon (");
    if (at != std::string::npos)
      size.icon = icon.substr(at, icon.find(')', at) - at + 1);
    output_of("import -window root " +
              shell_quoted(std::string(SCREENSHOT_DIR) + "/" + GetParam().name + "-" +
                           std::to_string(dpi) + "dpi.png"));
    return size;
  }

  fs::path root;
};

TEST_P(high_dpi, windows_grow_with_the_desktops_scale) {
  const window_size normal = shown_at(96);
  ASSERT_GT(normal.width, 0) << "no window at 96 dpi";
  EXPECT_EQ(normal.icon, "Icon (48 x 48)");
  for (int dpi : {144, 192}) {
    const double scale = dpi / 96.0;
    const window_size large = shown_at(dpi);
    ASSERT_GT(large.width, 0) << "no window at " << dpi << " dpi";
    // Fonts grow in steps of whole pixels: a few per cent either way.
    EXPECT_NEAR(large.width / double(normal.width), scale, 0.06 * scale) << dpi << " dpi";
    EXPECT_NEAR(large.height / double(normal.height), scale, 0.08 * scale) << dpi << " dpi";
    const int icon = int(std::lround(48 * scale));
    EXPECT_EQ(large.icon, "Icon (" + std::to_string(icon) + " x " + std::to_string(icon) + ")");
  }
}

// At 192 dpi on a 1920 x 1080 screen the wizard, too tall there with its
// picture column, lies within the work area with openbox's frame, title bar
// included; the screen is kept as a picture.
class high_dpi_work_area : public ::testing::Test {
protected:
  void SetUp() override { root = folder_with_a_machine(); }
  fs::path root;
};

TEST_F(high_dpi_work_area, wizard_and_its_frame_lie_within_a_1080_screen_under_openbox) {
  desktop_session session;
  ASSERT_TRUE(session.start_x_server(192, "1920x1080x24"));
  ASSERT_TRUE(session.start_window_manager(root.string()));
  session.start(VOLMOBLD_PATH);
  const unsigned long window = session.wait_for_new_window("Volumora Diskette Erstellen");
  ASSERT_NE(window, 0u);
  std::string extents;
  ASSERT_TRUE(poll_until([&] {
    extents = output_of("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    return extents.find(" = ") != std::string::npos;
  }));
  int left = 0, right = 0, top = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(extents.c_str() + extents.find(" = ") + 3, "%d, %d, %d, %d", &left, &right,
                        &top, &bottom),
            4)
      << extents;
  // Where X has the window on the screen: xdotool counts the frame's offset twice.
  const screen_area at = area_of(window);
  output_of("import -window root " +
            shell_quoted(std::string(SCREENSHOT_DIR) + "/wizard-192dpi-1080-openbox.png"));
  EXPECT_GE(at.x - left, 0);
  EXPECT_GE(at.y - top, 0) << "the title bar is off the top";
  EXPECT_LE(at.x + at.width + right, 1920);
  EXPECT_LE(at.y + at.height + bottom, 1080);
  const int height = at.height;
  EXPECT_GT(height, 800) << "the window is as tall as the screen allows";
}

INSTANTIATE_TEST_SUITE_P(
    windows, high_dpi,
    ::testing::Values(window_case{"wizard", {}, "Volumora Diskette Erstellen"},
                      window_case{"setup", {"under_install"}, "Volumora Setup"},
                      window_case{"box", {"-reboot"}, "Volumora"},
                      window_case{"uninstall_box", {"-uninstall"}, "Volumora"}),
    [](const ::testing::TestParamInfo<window_case>& info) { return info.param.name; });

} // namespace
