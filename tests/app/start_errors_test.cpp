// What keeps the program from starting its job, as a user who started it from
// a menu sees it: a box in the catalogue's language, and stderr as before.
#include "desktop_session.h"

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
  const char* lang;
  const char* drives;    // the [drives] section of machine.ini
  const char* arguments; // one argument at most
  const char* box_title;
  int exit_code;
  const char* said; // the start of stderr
};

void PrintTo(const start_error_case& c, std::ostream* out) {
  *out << c.name;
}

class start_errors : public ::testing::TestWithParam<start_error_case> {
protected:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    root = fs::path(std::getenv("HOME")) / GetParam().name;
    fs::remove_all(root);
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
    root = fs::path(std::getenv("HOME")) / "without_a_window";
    fs::remove_all(root);
    fs::create_directories(root / "prefix");
    setenv("VOLMOBLD_PREFIX", (root / "prefix").c_str(), 1);
    std::ofstream(root / "prefix" / "machine.ini")
        << "[system]\nrestart = record\n\n[drives]\nZ = fixed:/\n";
    std::ofstream(root / "notes.txt") << "Notes, not a diskette.\n";
  }

  desktop_session session;
  fs::path root;
};

TEST_P(start_errors, are_shown_in_a_box_and_said_on_stderr) {
  const start_error_case& c = GetParam();
  const fs::path err = root / "err.txt";
  pid_t program =
      session.start("/bin/sh", {"-c", "cd \"$1\" && LANG=\"$2\" exec \"$0\" $3 2>\"$1/err.txt\"",
                                VOLMOBLD_PATH, root.string(), c.lang, c.arguments});
  ASSERT_GT(program, 0);
  unsigned long box = session.wait_for_new_window(c.box_title);
  ASSERT_NE(box, 0u) << "no box; stderr: " << read_file(err);
  EXPECT_TRUE(session.is_running(program)) << "the box waits for its answer";
  output_of(
      "import -window " + std::to_string(box) + " " +
      shell_quoted(
          (fs::path(SCREENSHOT_DIR) / (std::string("start-error-") + c.name + ".png")).string()));
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), c.exit_code);
  EXPECT_EQ(read_file(err).rfind(c.said, 0), 0u) << read_file(err);
  EXPECT_TRUE(session.visible_program_windows().empty());
}

INSTANTIATE_TEST_SUITE_P(
    causes, start_errors,
    ::testing::Values(start_error_case{"broken_machine", "de_DE.UTF-8", "A = floppy\n", "",
                                       "Fehler", 2, "volmobld: "},
                      start_error_case{"broken_machine_in_english", "en_US.UTF-8", "A = floppy\n",
                                       "", "Error", 2, "volmobld: "},
                      start_error_case{"refused_floppy", "C", "Z = fixed:/\n", "--floppy=notes.txt",
                                       "Fehler", 1,
                                       "volmobld: notes.txt: ist kein FAT12/FAT16-Diskettenabbild"},
                      start_error_case{"unknown_option", "C", "Z = fixed:/\n", "--flopy=notes.txt",
                                       "Fehler", 2, "volmobld: unbekannte Option '--flopy"}),
    [](const ::testing::TestParamInfo<start_error_case>& info) { return info.param.name; });

// A run that shows no window (--build, --check) says it on stderr only: a
// script that runs it must not wait for a box.
TEST_F(start_errors_without_a_window, stay_on_stderr) {
  for (const char* arguments : {"--build --floppy=notes.txt", "--che --floppy=notes.txt"}) {
    SCOPED_TRACE(arguments);
    pid_t program = session.start("/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" $2 2>\"$1/err.txt\"",
                                              VOLMOBLD_PATH, root.string(), arguments});
    ASSERT_GT(program, 0);
    EXPECT_EQ(session.exit_code_of(program), 1);
    EXPECT_EQ(read_file(root / "err.txt").rfind("volmobld: notes.txt: ", 0), 0u)
        << read_file(root / "err.txt");
    EXPECT_TRUE(session.visible_program_windows().empty());
  }
}

} // namespace
