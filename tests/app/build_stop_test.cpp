// A build stopped as a user stops it: a copy of the program whose disk calls
// take as long as a floppy drive's builds a set of two image diskettes; once
// the progress window tells the time left it is pictured (at 96 and 192 dpi,
// kept in the build directory), then stopped by Escape or by Enter on its
// Stop button. The build ends between two writes with a box that says what
// is on the diskette, the program ends as after a cancelled build, and the
// image is a sound file system without the volume begun.
#include "desktop_session.h"
#include "screen_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string builder_title = "Volumora Diskette Erstellen"; // entry 781

// Every disk read and write of the build waits this long.
const char* const slow_medium = "open=500,fdatasync=300,pread=20,pwrite=60";

struct stop_case {
  const char* name;
  int dpi;
  bool window_manager;
  const char* keys; // that stop the build
};

void PrintTo(const stop_case& c, std::ostream* out) {
  *out << c.name;
}

int status_of(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class build_stop : public ::testing::TestWithParam<stop_case> {
protected:
  void SetUp() override {
    const stop_case& c = GetParam();
    ASSERT_TRUE(session.start_x_server(c.dpi, c.dpi >= 192 ? "2560x2048x24" : "1280x1024x24"))
        << "Xvfb did not start";
    root = session.start_desktop({.window_manager = c.window_manager});
    ASSERT_FALSE(root.empty()) << "openbox did not come up";
    setenv("SLOW_CALLS", slow_medium, 1);
    fs::create_directories(SCREENSHOT_DIR);
  }

  void TearDown() override { unsetenv("SLOW_CALLS"); }

  std::string picture_name(const std::string& what) const {
    return std::string(SCREENSHOT_DIR) + "/" + GetParam().name + "-" + what + ".png";
  }

  // A window of the program other than those known, at least min_height high.
  unsigned long wait_for_window(const std::set<unsigned long>& known, int min_height) {
    unsigned long found = 0;
    poll_until(
        [&] {
          for (unsigned long window : session.visible_program_windows())
            if (!known.count(window) && session.window_height(window) >= min_height)
              found = window;
          return found != 0;
        },
        60s);
    return found;
  }

  // Text strokes in the row below the bar: the diskette, then the time left.
  int state_row_text(unsigned long window) {
    const window_pixels shot = screen_picture::take().part(area_of(window));
    if (shot.empty())
      return 0;
    return shot.text_pixels({0, shot.height * 3 / 5, shot.width * 3 / 5, shot.height * 2 / 5});
  }

  desktop_session session;
  fs::path root;
};

TEST_P(build_stop, stops_between_two_writes_and_says_what_is_on_the_diskette) {
  const stop_case& c = GetParam();
  const double scale = c.dpi / 96.0;
  const fs::path image = root / "Satz.img";
  pid_t program = session.start(SLOW_SET_PROGRAM, {"--floppy", image.string()});
  unsigned long wizard = session.wait_for_new_window(builder_title);
  ASSERT_NE(wizard, 0u) << session.screen_report(program);
  session.press(wizard, "Return alt+f"); // welcome, then the diskette page's "&Fortsetzen"

  // The status windows are 60 pixels high at 96 dpi; the progress window has a row more.
  unsigned long progress = wait_for_window({wizard}, static_cast<int>(75 * scale));
  ASSERT_NE(progress, 0u) << session.screen_report(program);
  // "Diskette 1 von 2" first, then the time left behind it.
  int diskette_only = 0;
  EXPECT_TRUE(poll_until([&] { return (diskette_only = state_row_text(progress)) > 20; }, 60s))
      << "no \"diskette 1 of 2\"";
  EXPECT_TRUE(poll_until([&] { return state_row_text(progress) > diskette_only * 3 / 2; }, 60s))
      << "the time left never came";
  window_pixels::of_window(progress, picture_name("mid-build"));
  session.press(progress, c.keys);

  unsigned long box = wait_for_window({wizard, progress}, static_cast<int>(80 * scale));
  ASSERT_NE(box, 0u) << "no message after the stop: " << session.screen_report(program);
  window_pixels::of_window(box, picture_name("stopped"));
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), 0);

  EXPECT_EQ(status_of("fsck.fat -n " + shell_quoted(image.string())), 0);
  const std::string listing = output_of("mdir -b -i " + shell_quoted(image.string()) + " ::");
  for (const char* name : {"kelvane.sys", "kelvane.cfg", "splash.run", "mouse.com", "ramdisk.exe"})
    EXPECT_NE(listing.find(name), std::string::npos) << name << " in " << listing;
  EXPECT_EQ(listing.find("volmo1.bin"), std::string::npos) << "the volume begun is left";
  EXPECT_FALSE(fs::exists(root / "Satz-2.img")) << "the build went on to diskette 2";
}

INSTANTIATE_TEST_SUITE_P(ways, build_stop,
                         ::testing::Values(stop_case{"escape_96dpi", 96, false, "Escape"},
                                           stop_case{"stop_button_192dpi_openbox", 192, true,
                                                     "Return"}),
                         [](const ::testing::TestParamInfo<stop_case>& info) {
                           return info.param.name;
                         });

} // namespace
