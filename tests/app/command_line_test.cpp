// The GNU side of the command line: in the process (what --floppy does to
// drive A: and to argv) and as a user runs the program (help, version and a
// missing display, all without a window).
#include "app/command_line.h"
#include "desktop_session.h"
#include "platform/machine/machine.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"
#include "test_loop_device.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int run(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class command_line : public ::testing::Test {
protected:
  void SetUp() override {
    dir = empty_test_folder();
    // The machine of the process and of the programs it starts.
    make_recording_default_machine();
  }

  // Hands the arguments to the hook as main() gets them; keeps what is left.
  std::optional<int> handle(std::vector<std::string> arguments) {
    storage = {"volmobld"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    argv.clear();
    for (std::string& argument : storage)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    argc = static_cast<int>(storage.size());
    return handle_command_line(argc, argv.data());
  }
  std::vector<std::string> left() const { return {argv.begin() + 1, argv.begin() + argc}; }
  std::string drive_a() const { return platform::machine::current().drive_at('A').host_path; }

  // Runs the real program; its exit status, stdout and stderr. With a
  // display, what keeps it from starting shows in a box too, answered here.
  int program(const std::string& environment, const std::string& arguments,
              bool answers_a_box = false) {
    require_recording_machine();
    std::string command = "cd '" + dir.string() + "' && exec env " + environment + " '" +
                          VOLMOBLD_PATH + "' " + arguments + " >out.txt 2>err.txt";
    // The box is answered as a user would, focused and then Return, again
    // until the program ends: on the shared display another test's window
    // may take the focus first. A program still up after two minutes is
    // killed, which fails the test instead of hanging it.
    if (answers_a_box)
      command = "(" + command +
                ") & program=$!; for try in $(seq 30); do kill -0 $program 2>/dev/null || break; "
                "timeout 4 xdotool search --sync --onlyvisible --name '^Fehler$' windowfocus "
                "--sync key Return >/dev/null 2>&1; done; kill -9 $program 2>/dev/null; "
                "wait $program";
    int status = std::system(command.c_str());
    out = file_bytes(dir / "out.txt");
    err = file_bytes(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::vector<std::string> storage;
  std::vector<char*> argv;
  int argc = 0;
  std::string out, err;
};

TEST_F(command_line, floppy_creates_a_missing_image_and_backs_drive_a_with_it) {
  fs::path image = dir / "Diskette für Anna.img";
  ASSERT_FALSE(handle({"-reboot", "--floppy", image.string(), "under_install"}).has_value());
  EXPECT_EQ(left(), (std::vector<std::string>{"-reboot", "under_install"}));
  EXPECT_EQ(drive_a(), image.string());
  EXPECT_EQ(fs::file_size(image), 1474560u);
  EXPECT_EQ(run("fsck.fat -n '" + image.string() + "'"), 0);
  EXPECT_EQ(run("mdir -i '" + image.string() + "' ::"), 0);
}

TEST_F(command_line, floppy_takes_an_existing_diskette_as_it_is) {
  fs::path image = dir / "blank.img";
  ASSERT_EQ(run("mformat -C -f 1440 -i '" + image.string() + "' ::"), 0);
  ASSERT_EQ(run("mcopy -i '" + image.string() + "' /etc/hostname ::KEEP.TXT"), 0);
  std::string before = file_bytes(image);
  fs::current_path(dir);
  ASSERT_FALSE(handle({"--floppy=blank.img", "-uninstall"}).has_value());
  EXPECT_EQ(left(), (std::vector<std::string>{"-uninstall"}));
  EXPECT_EQ(drive_a(), image.string());
  EXPECT_EQ(file_bytes(image), before);
}

// What is not a diskette is refused and keeps every byte; drive A: stays.
TEST_F(command_line, floppy_refuses_what_is_no_diskette_image) {
  std::ofstream(dir / "notes.txt") << "Notes, not a diskette.\n";
  std::ofstream(dir / "big.bin") << std::string(5 << 20, '\xF6');
  fs::create_directories(dir / "folder");
  std::string before = drive_a();
  for (const char* name : {"notes.txt", "big.bin", "folder", "missing/a.img"}) {
    SCOPED_TRACE(name);
    fs::path path = dir / name;
    std::string bytes = fs::is_regular_file(path) ? file_bytes(path) : "";
    EXPECT_EQ(handle({"--floppy", path.string()}), 1);
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(file_bytes(path), bytes);
    }
    EXPECT_EQ(drive_a(), before);
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A loop device over a big image stands in for a disk given by mistake.
TEST_F(command_line, floppy_refuses_a_device_larger_than_a_diskette) {
  fs::path image = dir / "stick.img";
  ASSERT_EQ(run("mkfs.fat -C '" + image.string() + "' 5120"), 0);
  std::string before = file_bytes(image);
  test_loop_device loop;
  ATTACH_OR_SKIP(loop, image.string());
  std::string drive_before = drive_a();
  EXPECT_EQ(handle({"--floppy", loop.node()}), 1);
  EXPECT_EQ(drive_a(), drive_before);
  loop.detach();
  EXPECT_EQ(file_bytes(image), before);
}

TEST_F(command_line, leaves_the_program_switches_and_toolkit_options_alone) {
  ASSERT_FALSE(handle({"-UNINSTALL", "-tracelevel", "0", "x", "-Reboot"}).has_value());
  EXPECT_EQ(left(), (std::vector<std::string>{"-UNINSTALL", "-tracelevel", "0", "x", "-Reboot"}));
}

// getopt_long reads the GNU options wherever they stand; their GNU forms
// leave the program's own switches where they stood; the toolkit's options
// and what follows "--" stay as they are.
TEST_F(command_line, gnu_forms_stand_for_the_program_switches) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> left;
  } cases[] = {
      {{"--uninstall"}, {"-uninstall"}},
      {{"--reboot", "-maxcolors", "8"}, {"-reboot", "-maxcolors", "8"}},
      {{"--under-install", "-tracelevel", "2"}, {"under_install", "-tracelevel", "2"}},
      {{"-sync", "--under-install", "--reboot"}, {"-sync", "under_install", "-reboot"}},
      {{"--reb"}, {"-reboot"}},
      {{"--media", "under_install"}, {"-media", "under_install"}},
      {{"under_install", "--", "--reboot"}, {"under_install", "--reboot"}},
      // What names no option of the program is dropped; the rest stays.
      {{"--frobnicate", "-reboot"}, {"-reboot"}},
      {{"--un=1", "under_install", "x"}, {"under_install", "x"}},
      // The language switch was heeded before main(): it leaves nothing.
      {{"--language", "en", "-reboot"}, {"-reboot"}},
      {{"under_install", "--language=de"}, {"under_install"}},
      {{"--", "--language=en"}, {"--language=en"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    ASSERT_FALSE(handle(c.arguments).has_value());
    EXPECT_EQ(left(), c.left);
  }
}

// The first of the two switches counts, whatever the form of either: the
// application reads them in the order given.
TEST_F(command_line, switches_keep_their_order_whatever_their_form) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> left;
  } cases[] = {
      {{"--reboot", "-uninstall"}, {"-reboot", "-uninstall"}},
      {{"-uninstall", "--reboot"}, {"-uninstall", "-reboot"}},
      {{"--uninstall", "-REBOOT"}, {"-uninstall", "-REBOOT"}},
      {{"-Reboot", "--uninstall"}, {"-Reboot", "-uninstall"}},
      {{"--reboot", "--uninstall"}, {"-reboot", "-uninstall"}},
      {{"--floppy", "a.img", "--reboot", "x", "-uninstall"}, {"-reboot", "x", "-uninstall"}},
      {{"under_install", "--uninstall", "-maxcolors", "8", "--reboot"},
       {"under_install", "-uninstall", "-maxcolors", "8", "-reboot"}},
      {{"--under-install", "-reboot", "--uninstall"}, {"under_install", "-reboot", "-uninstall"}},
  };
  fs::current_path(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    ASSERT_FALSE(handle(c.arguments).has_value());
    EXPECT_EQ(left(), c.left);
  }
}

// Help and version need no display and open no window.
TEST_F(command_line, help_and_version_print_and_exit_without_a_display) {
  // German whatever the locale; English only when asked for.
  const struct {
    const char* environment;
    const char* arguments;
    const char* start;
  } helps[] = {
      {"-u DISPLAY", "--help", "Aufruf: volmobld [--floppy PFAD]"},
      {"-u DISPLAY LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LANGUAGE=en", "--help",
       "Aufruf: volmobld [--floppy PFAD]"},
      {"-u DISPLAY VOLMOBLD_LANGUAGE=en", "--help", "Usage: volmobld [--floppy PATH]"},
      {"-u DISPLAY", "--help --language=en", "Usage: volmobld [--floppy PATH]"},
      {"-u DISPLAY", "--language en --help", "Usage: volmobld [--floppy PATH]"},
      {"-u DISPLAY VOLMOBLD_LANGUAGE=en", "--language=de --help",
       "Aufruf: volmobld [--floppy PFAD]"},
  };
  for (const auto& help : helps) {
    SCOPED_TRACE(std::string(help.environment) + " " + help.arguments);
    EXPECT_EQ(program(help.environment, help.arguments), 0);
    EXPECT_EQ(out.rfind(help.start, 0), 0u) << out;
    for (const char* option : {"--build", "--check", "--quiet", "--uninstall", "--reboot",
                               "--under-install", "--language", "--version"})
      EXPECT_NE(out.find(option), std::string::npos) << option;
    EXPECT_EQ(err, "");
  }
  EXPECT_EQ(program("-u DISPLAY", "-reboot --version"), 0);
  EXPECT_EQ(out.rfind("volmobld ", 0), 0u) << out;
  EXPECT_EQ(err, "");
}

TEST_F(command_line, a_missing_display_is_named_with_what_to_do) {
  const struct {
    const char* environment;
    const char* arguments;
    const char* message;
  } cases[] = {
      {"-u DISPLAY VOLMOBLD_LANGUAGE=en", "",
       "volmobld: cannot open a display: DISPLAY is not set\n"},
      {"DISPLAY=:1234 VOLMOBLD_LANGUAGE=en", "-reboot", "volmobld: cannot open display ':1234'\n"},
      {"-u DISPLAY", "--language=en -display :4321", "volmobld: cannot open display ':4321'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(program(c.environment, c.arguments), 1);
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_NE(err.find("DISPLAY=:0 volmobld"), std::string::npos) << err;
    EXPECT_EQ(err.find("FX"), std::string::npos) << err;
  }
}

// As a user sees it: the message names the file and why.
TEST_F(command_line, the_program_says_why_it_refuses_a_floppy) {
  std::ofstream(dir / "notes.txt") << "Notes, not a diskette.\n";
  fs::create_directories(dir / "folder");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--floppy notes.txt", "volmobld: notes.txt: ist kein FAT12/FAT16-Diskettenabbild"},
      {"--floppy=folder", "volmobld: folder: ist ein Verzeichnis, kein Diskettenabbild\n"},
      {"--floppy missing/a.img",
       "volmobld: missing/a.img: leeres Diskettenabbild kann nicht angelegt werden: der Ordner "
       "existiert nicht\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(program("", c.arguments, true), 1);
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(file_bytes(dir / "notes.txt"), "Notes, not a diskette.\n");
}

// An argument the program does not know is ignored: the wizard comes up as
// without it. Each copy is ended by its process id before the next starts.
TEST_F(command_line, unrecognized_arguments_open_the_wizard) {
  desktop_session session;
  ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
  const std::vector<std::string> cases[] = {
      {"--frobnicate"},
      {"--frobnicate=yes", "x"},
      {"--flopy", "a.img"},
      {"--un"}, // --uninstall or --under-install: it names neither
      {"-frobnicate", "/uninstall", "uninstall", "C:\\x", ""},
      {"--frobnicate", "under_install"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const bool setup = arguments.back() == "under_install";
    pid_t program = session.start(VOLMOBLD_PATH, arguments);
    const unsigned long wizard =
        session.wait_for_new_window(setup ? "Volumora Setup" : "Volumora Diskette Erstellen");
    EXPECT_NE(wizard, 0u) << session.screen_report(program);
    kill(program, SIGTERM);
    EXPECT_EQ(session.exit_code_of(program), 128 + SIGTERM);
  }
  EXPECT_FALSE(fs::exists(dir / "a.img"));
}

TEST_F(command_line, wrong_options_are_usage_errors) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--build --flopy a.img", "volmobld: unrecognized option '--flopy'\nTry 'volmobld --help'"},
      {"--frobnicate --check", "volmobld: unrecognized option '--frobnicate'\nTry"},
      {"--check --un", "volmobld: unrecognized option '--un'\nTry"},
      {"--floppy", "volmobld: option '--floppy' requires an argument\nTry"},
      {"--floppy=", "volmobld: option '--floppy' requires a non-empty PATH\nTry"},
      {"--build --floppy a.img stray",
       "volmobld: option '--build' takes no argument: 'stray'\nTry"},
      {"--check stray --floppy a.img",
       "volmobld: option '--check' takes no argument: 'stray'\nTry"},
      {"--build --floppy a.img -reboot",
       "volmobld: option '--build' takes no other switch or toolkit option\nTry"},
      {"--build under_install stray",
       "volmobld: option '--build' takes no other switch or toolkit option\nTry"},
      {"--quiet", "volmobld: option '--quiet' is for '--build' only\nTry"},
      {"--check --quiet --floppy a.img", "volmobld: option '--quiet' is for '--build' only\nTry"},
      {"--language=fr", "volmobld: invalid language 'fr' (de or en)\nTry"},
      {"--build --language=", "volmobld: invalid language '' (de or en)\nTry"},
      {"--language=en --language", "volmobld: option '--language' requires an argument\nTry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(program("-u DISPLAY VOLMOBLD_LANGUAGE=en", c.arguments), 2);
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
  }
  EXPECT_FALSE(fs::exists(dir / "a.img"));
}

} // namespace
