// The wizard by keyboard alone, as a user drives it, under openbox and with
// no window manager at all: the real program on a machine with two floppy
// drives, started from a CD, so that every page is met. Enter presses the
// button that has the focus on every page; Cancel never builds and never
// restarts; the drive radios come in letter order and the arrow keys move
// the choice; the wizard has the focus once it maps and again after a click.
// What a page shows is told from the screen: each page's picture above the
// button bar, and the accent strip of the picture pages.
#include "desktop_session.h"
#include "screen_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string builder_title = "Volumora Diskette Erstellen"; // entry 781
constexpr rgb accent_colour = {0, 102, 51};

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

int status_of(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct desktop_case {
  const char* name;
  bool window_manager;
};

void PrintTo(const desktop_case& c, std::ostream* out) {
  *out << c.name;
}

class wizard_keyboard : public ::testing::TestWithParam<desktop_case> {
protected:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    root = session.start_desktop({.recording_machine = false});
    make_machine();
    if (GetParam().window_manager) {
      ASSERT_TRUE(session.start_window_manager(root.string())) << "openbox did not come up";
    }
    shots = fs::path(SCREENSHOT_DIR) / GetParam().name;
    fs::create_directories(shots);
  }

  fs::path prefix() const { return root / "prefix"; }
  fs::path image(char letter) const { return prefix() / (std::string(1, letter) + ".img"); }

  // Floppies A and B, blank; the program's own folder on a CD drive.
  void make_machine() {
    fs::create_directories(prefix() / "drive_c");
    for (char letter : {'A', 'B'}) {
      ASSERT_EQ(status_of("mkfs.fat -C -F 12 " + shell_quoted(image(letter).string()) + " 1440"), 0);
      blank[letter - 'A'] = file_bytes(image(letter));
    }
    std::ofstream(prefix() / "machine.ini")
        << "[system]\nfamily = nt\nrestart = record\n\n[drives]\n"
           "A = floppy:A.img\nB = floppy:B.img\nC = fixed:drive_c\nZ = cdrom:/\n";
  }

  bool untouched(char letter) { return file_bytes(image(letter)) == blank[letter - 'A']; }
  bool restart_asked() { return fs::exists(prefix() / "restart.log"); }

  // Starts the program; its wizard must have the focus without any help.
  void start() {
    program = session.start(VOLMOBLD_PATH);
    wizard = session.wait_for_new_window(builder_title);
    ASSERT_NE(wizard, 0u) << session.screen_report(program);
    ASSERT_TRUE(poll_until([&] { return session.focused_window() == wizard; }, 10s))
        << "the wizard did not take the focus when it mapped";
  }

  // Typed into whatever has the focus: the program must have it itself.
  // Each key must change what the window shows (the focus ring, a choice, a
  // page) before the next is typed; false names the first that did not.
  ::testing::AssertionResult type(const std::string& keys) {
    std::istringstream each(keys);
    for (std::string key; each >> key;) {
      const std::string before = window_on_screen();
      xdotool("key " + key);
      if (!poll_until([&] { return window_on_screen() != before; }, 10s))
        return ::testing::AssertionFailure() << key << " of \"" << keys << "\" changed nothing";
    }
    return ::testing::AssertionSuccess();
  }

  std::string window_on_screen() {
    const window_pixels shot = window_pixels::of_window(wizard);
    return shot.bytes_of(shot.whole());
  }

  // The page as the screen shows it above the button bar (or the bar, with
  // the focus on one of its buttons), once it has stayed the same for two looks.
  std::string page_on_screen(bool bar = false) {
    std::string last, now;
    poll_until([&] {
      last = now;
      const window_pixels shot = window_pixels::of_window(wizard);
      const int top = shot.height * 3 / 4;
      now = bar ? shot.bytes_of({0, top, shot.width, shot.height - top})
                : shot.bytes_of({0, 0, shot.width, top});
      return !now.empty() && now == last;
    }, 10s);
    return now;
  }



  bool picture_page() {
    const window_pixels shot = window_pixels::of_window(wizard);
    return shot.share_of(accent_colour, shot.whole(), 10) > 0.05;
  }

  // Waits for the page to become shown (a picture taken before).
  bool shows(const std::string& page) {
    return poll_until([&] { return page_on_screen() == page; }, 10s);
  }
  bool leaves(const std::string& page) {
    return poll_until([&] { return page_on_screen() != page; }, 10s);
  }

  void picture(const std::string& name) {
    window_pixels::of_window(wizard, (shots / (name + ".png")).string());
  }

  // Declared first: ends the programs and the server after the rest.
  desktop_session session;
  fs::path root, shots;
  std::string blank[2];
  pid_t program = 0;
  unsigned long wizard = 0;
};

// From the focus on Next, as every page starts: Shift+Tab reaches Back, Tab
// Cancel and then the page's radio buttons in order.
const char* const focus_back = "shift+Tab";

TEST_P(wizard_keyboard, enter_presses_the_focused_button_on_every_page) {
  start();
  const std::string welcome = page_on_screen();
  EXPECT_TRUE(picture_page());
  picture("welcome-focus-on-next");

  ASSERT_TRUE(type("Return")); // Next: the boot device page
  ASSERT_TRUE(leaves(welcome));
  const std::string boot_device = page_on_screen();
  EXPECT_FALSE(picture_page());
  ASSERT_TRUE(type(focus_back + std::string(" Return")));
  EXPECT_TRUE(shows(welcome)) << "Enter on Back did not go back";
  ASSERT_TRUE(type("Return"));
  ASSERT_TRUE(shows(boot_device)) << "Enter on Next after Back";

  // Down from the CD choice to the diskette, then Next: the drive page,
  // not the CD restart page.
  ASSERT_TRUE(type("Tab Tab Down"));
  picture("boot-device-diskette-chosen");
  ASSERT_TRUE(type("Tab Tab Return"));
  ASSERT_TRUE(leaves(boot_device));
  const std::string drives = page_on_screen();
  EXPECT_FALSE(picture_page()) << "Down did not move the choice to the diskette";
  picture("drive-page");
  ASSERT_TRUE(type(focus_back + std::string(" Return")));
  EXPECT_TRUE(leaves(drives)) << "Enter on Back on the drive page";
  EXPECT_FALSE(picture_page());
  ASSERT_TRUE(type("Tab Return")); // from Back to Next: the drive page again
  EXPECT_TRUE(leaves(boot_device));

  // Tab reaches A first; Down chooses B, whose image gets the build.
  ASSERT_TRUE(type("Tab Tab Down"));
  picture("drive-page-b-chosen");
  ASSERT_TRUE(type("Tab Tab Return"));
  ASSERT_TRUE(poll_until([&] { return picture_page(); }, 10s)) << "no diskette page";
  const std::string diskette = page_on_screen();
  picture("diskette-page");
  ASSERT_TRUE(type(focus_back + std::string(" Return")));
  EXPECT_TRUE(leaves(diskette)) << "Enter on Back on the diskette page";
  EXPECT_FALSE(picture_page());
  ASSERT_TRUE(type("Tab Return"));
  ASSERT_TRUE(shows(diskette)) << "Enter on Next on the drive page";
  EXPECT_TRUE(untouched('A') && untouched('B')) << "nothing is built before the last Next";

  ASSERT_TRUE(type("Return")); // the build, then the success box with the focus on OK
  unsigned long box = 0;
  poll_until([&] {
    for (unsigned long window : session.visible_program_windows())
      if (window != wizard && session.window_height(window) > 100)
        box = window;
    return box != 0;
  });
  ASSERT_NE(box, 0u) << session.screen_report(program);
  ASSERT_TRUE(poll_until([&] { return session.focused_window() == box; }, 10s))
      << "the box did not take the focus";
  xdotool("key Return"); // into the box, which has the focus
  EXPECT_EQ(session.exit_code_of(program), 0);
  EXPECT_EQ(status_of("fsck.fat -n " + shell_quoted(image('B').string())), 0);
  EXPECT_NE(output_of("mdir -b -i " + shell_quoted(image('B').string()) + " ::").find("kelvane.sys"),
            std::string::npos);
  EXPECT_TRUE(untouched('A'));
  EXPECT_FALSE(restart_asked());
}

// The keys that lead to each page from the start; on each, Enter with the
// focus on Cancel ends the program and nothing else.
struct page_route {
  const char* page;
  const char* keys;
};

TEST_P(wizard_keyboard, enter_on_cancel_never_builds_nor_restarts) {
  const page_route routes[] = {
      {"welcome", ""},
      {"boot-device", "Return"},
      {"cd-restart", "Return Return"},
      {"drive", "Return Tab Tab Down Tab Tab Return"},
      {"diskette", "Return Tab Tab Down Tab Tab Return Return"},
  };
  for (const page_route& route : routes) {
    SCOPED_TRACE(route.page);
    start();
    const std::string first = page_on_screen();
    if (*route.keys) {
      ASSERT_TRUE(type(route.keys));
      ASSERT_TRUE(leaves(first));
    }
    ASSERT_TRUE(type("Tab")) << "from Next to Cancel";
    picture(std::string(route.page) + "-focus-on-cancel");
    ASSERT_TRUE(type("Return"));
    EXPECT_EQ(session.exit_code_of(program), 0) << session.screen_report(program);
    EXPECT_TRUE(untouched('A') && untouched('B')) << "Cancel built a diskette";
    EXPECT_FALSE(restart_asked()) << "Cancel asked for a restart";
  }
}

// On the CD restart page Enter on Next asks for the restart, once.
TEST_P(wizard_keyboard, enter_on_next_of_the_cd_page_asks_for_the_restart) {
  start();
  ASSERT_TRUE(type("Return Return Return")); // welcome, boot device (the CD chosen), CD restart
  ASSERT_TRUE(poll_until([&] { return restart_asked(); }, 10s));
  EXPECT_EQ(session.exit_code_of(program), 0);
  std::ifstream log(prefix() / "restart.log");
  std::string line, more;
  EXPECT_TRUE(std::getline(log, line));
  EXPECT_FALSE(std::getline(log, more)) << "one request only";
}

// Another window takes the focus; a click into the wizard gives it back,
// with a window manager or without one.
TEST_P(wizard_keyboard, a_click_gives_the_wizard_the_keyboard) {
  start();
  const std::string welcome = page_on_screen();
  const pid_t other = session.start("/usr/bin/xlogo", {"-geometry", "100x100+0+0"});
  ASSERT_NE(other, 0);
  const unsigned long logo = session.wait_for_new_window("xlogo");
  ASSERT_NE(logo, 0u);
  xdotool("windowfocus --sync " + std::to_string(logo));
  ASSERT_TRUE(poll_until([&] { return session.focused_window() != wizard; }, 10s));
  const screen_area where = area_of(wizard);
  xdotool("mousemove " + std::to_string(where.x + where.width / 2) + " " +
          std::to_string(where.y + where.height / 3) + " click 1");
  ASSERT_TRUE(poll_until([&] { return session.focused_window() == wizard; }, 10s))
      << "the click did not give the wizard the focus";
  ASSERT_TRUE(type("Return"));
  EXPECT_TRUE(leaves(welcome)) << "the keyboard does nothing after the click";
}

// Pixels darker than any frame line in the middle rows of the button bar:
// the strokes of enabled captions (a disabled one is grey and white).
int caption_strokes(unsigned long window) {
  const window_pixels shot = window_pixels::of_window(window);
  const int bar = 36; // the button bar's height at 96 dpi
  return shot.empty() ? -1 : shot.text_pixels({0, shot.height - bar * 2 / 3, shot.width, bar / 3});
}

// In setup mode the wizard stays up while the build runs inside its Next;
// its buttons are disabled meanwhile, and come to life for nothing.
TEST_P(wizard_keyboard, setup_mode_buttons_rest_while_the_build_runs) {
  setenv("SLOW_CALLS", "open=1500,fdatasync=300,pread=20,pwrite=60", 1);
  program = session.start(SLOW_PROGRAM_PATH, {"under_install"});
  unsetenv("SLOW_CALLS");
  wizard = session.wait_for_new_window("Volumora Setup");
  ASSERT_NE(wizard, 0u) << session.screen_report(program);
  ASSERT_TRUE(poll_until([&] { return session.focused_window() == wizard; }, 10s));
  // The boot device page first, Back disabled: the diskette, drive A, the
  // diskette page.
  ASSERT_TRUE(type("Tab Tab Down Tab Return Return"));
  page_on_screen();
  const int enabled = caption_strokes(wizard);
  picture("setup-diskette-page");
  ASSERT_TRUE(type("Return"));
  int during = enabled;
  ASSERT_TRUE(poll_until([&] {
    during = caption_strokes(wizard);
    return during >= 0 && during * 2 < enabled;
  }, 30s)) << "the buttons still look enabled: " << during << " caption pixels, " << enabled
           << " before the build";
  picture("setup-build-buttons-disabled");
  EXPECT_TRUE(session.is_running(program)) << "the build was over before it was seen";
  EXPECT_EQ(session.exit_code_of(program, 120s), 0);
  EXPECT_EQ(status_of("fsck.fat -n " + shell_quoted(image('A').string())), 0);
  EXPECT_FALSE(untouched('A'));
}

INSTANTIATE_TEST_SUITE_P(desktops, wizard_keyboard,
                         ::testing::Values(desktop_case{"openbox", true},
                                           desktop_case{"no_window_manager", false}),
                         [](const ::testing::TestParamInfo<desktop_case>& info) {
                           return info.param.name;
                         });

} // namespace
