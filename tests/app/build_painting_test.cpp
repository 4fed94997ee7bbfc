// The build's windows as a user sees them on a slow diskette: a copy of the
// program whose disk calls take as long as a floppy drive's runs a real
// build, and screenshots taken while it runs must show every status and
// progress window painted on the dialog's base colour with its text, the
// success box with its text, and in setup mode the wizard behind them; in
// both modes, with and without a window manager.
#include "desktop_session.h"
#include "screen_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string builder_title = "Volumora Diskette Erstellen"; // entry 781
const std::string setup_title = "Volumora Setup";                // entry 783

// Every disk read and write of the build waits this long.
const char* const slow_medium = "open=1500,fdatasync=300,pread=20,pwrite=60";

struct painting_case {
  const char* name;
  bool setup_mode;
  bool window_manager;
};

void PrintTo(const painting_case& c, std::ostream* out) {
  *out << c.name;
}

// A window painted as a dialog: mostly its base colour, and text on it.
::testing::AssertionResult painted_with_text(const window_pixels& shot) {
  const double base = shot.share_of(base_colour, shot.whole());
  const int text = shot.text_pixels(shot.whole());
  if (base >= 0.5 && text >= 20)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << shot.width << "x" << shot.height << " at " << shot.on_screen.x << ","
         << shot.on_screen.y << ": " << int(base * 100) << "% base colour, " << text
         << " text pixels";
}

struct watched_window {
  int looks = 0;
  int painted = 0;
  bool box = false;
};

class build_painting : public ::testing::TestWithParam<painting_case> {
protected:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    root = session.start_desktop({.window_manager = GetParam().window_manager});
    ASSERT_FALSE(root.empty()) << "openbox did not come up";
    setenv("SLOW_CALLS", slow_medium, 1);
    fs::create_directories(SCREENSHOT_DIR);
  }

  void TearDown() override { unsetenv("SLOW_CALLS"); }

  std::string picture_name(const std::string& what) const {
    return std::string(SCREENSHOT_DIR) + "/" + GetParam().name + "-" + what + ".png";
  }

  // The windows of the program other than the wizard, looked at until the
  // program ends; a box (taller than the build's dialogs) is answered once
  // it has been looked at.
  std::map<unsigned long, watched_window> watch_build(pid_t program, unsigned long wizard) {
    std::map<unsigned long, watched_window> seen;
    const int dialog_height_limit = 100;
    poll_until(
        [&] {
          std::map<unsigned long, screen_area> windows;
          for (unsigned long window : session.visible_program_windows())
            windows[window] = area_of(window);
          const screen_picture screen = screen_picture::take();
          for (const auto& [window, area] : windows) {
            // A window that went away or changed while the picture was
            // taken shows what came after it: no look at this window.
            const screen_area after = area_of(window);
            if (after.width != area.width || after.height != area.height || after.x != area.x ||
                after.y != area.y)
              windows[window] = {};
          }
          const auto wizard_at = windows.find(wizard);
          const window_pixels wizard_shot =
              wizard_at == windows.end() ? window_pixels() : screen.part(wizard_at->second);
          for (const auto& [window, area] : windows) {
            const window_pixels shot = screen.part(area);
            if (window == wizard || shot.empty())
              continue;
            watched_window& watched = seen[window];
            const std::string name = std::to_string(seen.size());
            ++watched.looks;
            watched.box = shot.height > dialog_height_limit;
            if (painted_with_text(shot)) {
              if (watched.painted++ == 0)
                window_pixels::of_window(window, picture_name("window-" + name));
            } else {
              ADD_FAILURE() << "window " << name << ": " << painted_with_text(shot).message();
              window_pixels::of_window(window, picture_name("unpainted-" + name));
            }
            if (GetParam().setup_mode)
              expect_wizard_painted(wizard_shot, area);
            if (watched.box)
              session.press(window, "Return");
          }
          return !session.is_running(program);
        },
        120s);
    return seen;
  }

  // The wizard's button bar lies below the centred dialogs.
  void expect_wizard_painted(const window_pixels& shot, const screen_area& dialog) {
    if (shot.empty())
      return;
    const int strip = 36;
    const screen_area buttons{0, shot.height - strip, shot.width, strip};
    if (shot.on_screen.y + buttons.y < dialog.y + dialog.height)
      return;
    EXPECT_GE(shot.share_of(base_colour, buttons), 0.5) << "the wizard is not painted";
    EXPECT_GE(shot.text_pixels(buttons), 20) << "the wizard's buttons show no captions";
  }

  desktop_session session;
  fs::path root;
};

TEST_P(build_painting, every_window_of_a_slow_build_shows_its_text) {
  const painting_case& c = GetParam();
  std::vector<std::string> arguments;
  if (c.setup_mode)
    arguments.push_back("under_install");
  pid_t program = session.start(SLOW_PROGRAM_PATH, arguments);
  unsigned long wizard = session.wait_for_new_window(c.setup_mode ? setup_title : builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, c.setup_mode ? "alt+f" : "Return alt+f");

  std::map<unsigned long, watched_window> seen = watch_build(program, wizard);
  EXPECT_EQ(session.exit_code_of(program), 0);
  int dialogs = 0, boxes = 0;
  for (const auto& [window, watched] : seen) {
    (watched.box ? boxes : dialogs) += watched.looks > 0;
    EXPECT_EQ(watched.painted, watched.looks) << "window " << window;
  }
  // A status window (the boot sector) and the progress window.
  EXPECT_GE(dialogs, 2) << "the build's windows were not up long enough to be seen";
  EXPECT_EQ(boxes, c.setup_mode ? 0 : 1) << "the success box";
  EXPECT_TRUE(fs::exists(root / "prefix" / "floppy-a.img"));
}

INSTANTIATE_TEST_SUITE_P(modes, build_painting,
                         ::testing::Values(painting_case{"builder", false, false},
                                           painting_case{"setup", true, false},
                                           painting_case{"builder_openbox", false, true},
                                           painting_case{"setup_openbox", true, true}),
                         [](const ::testing::TestParamInfo<painting_case>& info) {
                           return info.param.name;
                         });

} // namespace
