// What keeps the program from starting its job, as a user who started it from
// a menu sees it: a box in the catalogue's language, and stderr as before.
// The box's text is checked against a box that shows the expected text (the
// start error probe), picture by picture: the toolkit draws the same text
// alike, and any other text differently.
#include "desktop_session.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct start_error_case {
  const char* name;
  const char* language;  // variables, blank-separated
  const char* drives;    // the [drives] section of machine.ini
  const char* arguments; // one argument at most
  const char* box_title;
  int exit_code;
  // All of stderr ("MACHINE" stands for the path of machine.ini); the box
  // shows it without "volmobld: ".
  const char* said;
};

void PrintTo(const start_error_case& c, std::ostream* out) {
  *out << c.name;
}

class start_errors : public ::testing::TestWithParam<start_error_case> {
protected:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    root = empty_test_folder();
    fs::create_directories(root / "prefix");
    setenv("VOLMOBLD_PREFIX", (root / "prefix").c_str(), 1);
    std::ofstream(root / "prefix" / "machine.ini")
        << "[system]\nfamily = nt\nrestart = record\n\n[drives]\n"
        << GetParam().drives;
    std::ofstream(root / "notes.txt") << "Notes, not a diskette.\n";
  }

  desktop_session session;
  fs::path root;
};

class start_errors_without_a_window : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    root = empty_test_folder();
    fs::create_directories(root / "prefix");
    setenv("VOLMOBLD_PREFIX", (root / "prefix").c_str(), 1);
    std::ofstream(root / "prefix" / "machine.ini")
        << "[system]\nrestart = record\n\n[drives]\nZ = fixed:/\n";
    std::ofstream(root / "notes.txt") << "Notes, not a diskette.\n";
  }

  desktop_session session;
  fs::path root;
};

// The box's picture, saved as name in the screenshots, and read back.
std::string picture_of(unsigned long box, const std::string& name) {
  const std::string file = (fs::path(SCREENSHOT_DIR) / (name + ".png")).string();
  output_of("import -window " + std::to_string(box) + " " + shell_quoted(file));
  return file;
}

// Pixels that differ between two pictures, as ImageMagick counts them;
// -1 when they cannot be compared (not the same size).
long differing_pixels(const std::string& a, const std::string& b) {
  command_result compared = run_command("compare -metric AE " + shell_quoted(a) + " " +
                                        shell_quoted(b) + " null: 2>&1");
  if (compared.status > 1)
    return -1;
  return std::stol(compared.output);
}

TEST_P(start_errors, are_shown_in_a_box_and_said_on_stderr) {
  const start_error_case& c = GetParam();
  std::string said = c.said;
  if (size_t at = said.find("MACHINE"); at != std::string::npos)
    said.replace(at, 7, (root / "prefix" / "machine.ini").string());
  const fs::path err = root / "err.txt";
  pid_t program =
      session.start("/bin/sh", {"-c", "cd \"$1\" && export $2 && exec \"$0\" $3 2>\"$1/err.txt\"",
                                VOLMOBLD_PATH, root.string(), c.language, c.arguments});
  ASSERT_GT(program, 0);
  unsigned long box = session.wait_for_new_window(c.box_title);
  ASSERT_NE(box, 0u) << "no box; stderr: " << read_file(err);
  EXPECT_TRUE(session.is_running(program)) << "the box waits for its answer";
  const std::string shown = picture_of(box, std::string("start-error-") + c.name);
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), c.exit_code);
  EXPECT_EQ(read_file(err), said);
  EXPECT_TRUE(session.visible_program_windows().empty());

  // The probe on a machine that loads, whatever the case's machine is.
  const fs::path probe_prefix = root / "probe-prefix";
  fs::create_directories(probe_prefix);
  std::ofstream(probe_prefix / "machine.ini")
      << "[system]\nfamily = nt\nrestart = record\n\n[drives]\nZ = fixed:/\n";
  pid_t probe =
      session.start("/bin/sh", {"-c", "export VOLMOBLD_PREFIX=\"$1\" $2 && exec \"$0\" \"$3\"",
                                START_ERROR_PROBE, probe_prefix.string(), c.language, said});
  unsigned long expected_box = session.wait_for_new_window(c.box_title);
  ASSERT_NE(expected_box, 0u) << "the probe showed no box";
  const std::string expected = picture_of(expected_box, std::string("start-error-expected-") + c.name);
  session.press(expected_box, "Return");
  EXPECT_EQ(session.exit_code_of(probe), 0);
  EXPECT_EQ(differing_pixels(shown, expected), 0) << "the box's text is not " << said;
}

INSTANTIATE_TEST_SUITE_P(
    causes, start_errors,
    ::testing::Values(
        start_error_case{"broken_machine", "LANG=de_DE.UTF-8", "A = floppy\n", "", "Fehler", 1,
                         "volmobld: MACHINE:6: Laufwerk A braucht TYP:HOST-PFAD mit TYP floppy, "
                         "fixed oder cdrom, nicht 'floppy'\n"},
        start_error_case{"broken_machine_under_an_english_locale", "LANG=en_US.UTF-8",
                         "A = floppy\n", "", "Fehler", 1,
                         "volmobld: MACHINE:6: Laufwerk A braucht TYP:HOST-PFAD mit TYP floppy, "
                         "fixed oder cdrom, nicht 'floppy'\n"},
        start_error_case{"broken_machine_in_english", "LANG=en_US.UTF-8 VOLMOBLD_LANGUAGE=en",
                         "A = floppy\n", "", "Error", 1,
                         "volmobld: MACHINE:6: drive A needs TYPE:HOST-PATH with TYPE floppy, "
                         "fixed or cdrom, not 'floppy'\n"},
        start_error_case{"refused_floppy", "LANG=C", "Z = fixed:/\n", "--floppy=notes.txt",
                         "Fehler", 1,
                         "volmobld: notes.txt: ist kein FAT12/FAT16-Diskettenabbild; es bleibt, "
                         "wie es ist\n"},
        start_error_case{"wrong_option", "LANG=C", "Z = fixed:/\n", "--reboot=now", "Fehler", 2,
                         "volmobld: die Option '--reboot' nimmt kein Argument\n„volmobld --help“ "
                         "gibt weitere Informationen.\n"}),
    [](const ::testing::TestParamInfo<start_error_case>& info) { return info.param.name; });

// A run that shows no window (--build, --check) says it on stderr only: a
// script that runs it must not wait for a box.
TEST_F(start_errors_without_a_window, stay_on_stderr) {
  fs::create_directories(root / "folder");
  const struct {
    const char* arguments;
    const char* said; // the start of stderr
  } cases[] = {
      {"--build --floppy=notes.txt", "volmobld: notes.txt: "},
      {"--che --floppy=folder", "volmobld: folder: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    pid_t program = session.start("/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" $2 2>\"$1/err.txt\"",
                                              VOLMOBLD_PATH, root.string(), c.arguments});
    ASSERT_GT(program, 0);
    EXPECT_EQ(session.exit_code_of(program), 1);
    EXPECT_EQ(read_file(root / "err.txt").rfind(c.said, 0), 0u) << read_file(root / "err.txt");
    EXPECT_TRUE(session.visible_program_windows().empty());
  }
}

} // namespace
