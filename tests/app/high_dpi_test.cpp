// The program on high-DPI desktops: at 144 and 192 dpi (Xvfb's resolution
// and the display's Xft.dpi resource) the wizard and a box grow with the
// scale, and so does the window icon, at 192 dpi the one drawn at twice the
// size; the screens are kept as pictures in the build directory to be
// looked at.
#include "desktop_session.h"
#include "screen_pixels.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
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

// The window icon as the window manager reads it: width, height, then one
// ARGB word a pixel.
std::vector<unsigned long> window_icon(unsigned long window) {
  const std::string said = output_of("xprop -id " + std::to_string(window) +
                                     " -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON");
  std::vector<unsigned long> words;
  const size_t equals = said.find('=');
  if (equals == std::string::npos)
    return words;
  std::istringstream numbers(said.substr(equals + 1));
  for (std::string number; std::getline(numbers, number, ',');)
    words.push_back(std::stoul(number));
  return words;
}

// A picture as ImageMagick decodes it, in the same form.
std::vector<unsigned long> decoded(const std::string& png) {
  const std::string rgba = output_of("convert " + shell_quoted(png) + " -depth 8 rgba:-");
  std::vector<unsigned long> words = {0, 0};
  const std::string size = output_of("identify -format '%w %h' " + shell_quoted(png));
  std::sscanf(size.c_str(), "%lu %lu", &words[0], &words[1]);
  for (size_t at = 0; at + 3 < rgba.size(); at += 4) {
    auto byte = [&](size_t i) {
      return static_cast<unsigned long>(static_cast<uint8_t>(rgba[at + i]));
    };
    words.push_back(byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2));
  }
  return words;
}

// At 192 dpi the small icon is the one drawn at twice the size, built into
// the program, not the payload's scaled up; a smallico.png beside the
// program replaces the payload's and is scaled up itself.
class high_dpi_icon : public high_dpi_work_area {};

TEST_F(high_dpi_icon, at_twice_the_scale_is_the_one_drawn_so_unless_replaced) {
  const fs::path copy = root / "copy";
  fs::create_directories(copy);
  fs::copy_file(VOLMOBLD_PATH, copy / "volmobld");
  fs::copy_file(WINDOW_MODULE, copy / "volmobld-window.so");
  const fs::path replacement = copy / "smallico.png";
  ASSERT_EQ(
      run_command("convert -size 48x48 xc:'#C03020' PNG32:" + shell_quoted(replacement.string()))
          .status,
      0);
  std::vector<unsigned long> red = {96, 96};
  red.resize(2 + 96 * 96, 0xFFC03020ul);
  const struct {
    const char* name;
    std::string program;
    std::vector<unsigned long> icon;
  } cases[] = {
      {"shipped", VOLMOBLD_PATH, decoded(LARGE_SMALL_ICON)},
      {"replaced", (copy / "volmobld").string(), red},
  };
  ASSERT_EQ(cases[0].icon.size(), 2u + 96 * 96);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    desktop_session session;
    ASSERT_TRUE(session.start_x_server(192, "2560x2048x24"));
    const pid_t program = session.start(c.program);
    const unsigned long window = session.wait_for_new_window("Volumora Diskette Erstellen");
    ASSERT_NE(window, 0u) << session.screen_report(program);
    EXPECT_TRUE(window_icon(window) == c.icon) << "the icon differs from " << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    windows, high_dpi,
    ::testing::Values(window_case{"wizard", {}, "Volumora Diskette Erstellen"},
                      window_case{"setup", {"under_install"}, "Volumora Setup"},
                      window_case{"box", {"-reboot"}, "Volumora"},
                      window_case{"uninstall_box", {"-uninstall"}, "Volumora"}),
    [](const ::testing::TestParamInfo<window_case>& info) { return info.param.name; });

} // namespace
