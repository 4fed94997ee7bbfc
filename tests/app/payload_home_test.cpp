// Where the program takes what it writes and says: its payload from behind
// its image or a volmobld.dat beside it, plain files only from beside it,
// never from the working directory; its own texts from itself, so that the
// executable and its window module copied alone are the whole program, and
// without a payload it answers --help and --version and says what is
// missing. Diskettes are read back with mtools, the payload with unzip.
#include "floppy_tools.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using floppy_tools::read_host_file;
using floppy_tools::read_with_mtools;
using floppy_tools::write_host_file;

const std::string made_message = "volmobld: Die Volumora-Diskette wurde erfolgreich erstellt.";
const std::string planted_loader = "a boot loader of somebody else's";

class payload_home : public ::testing::Test {
protected:
  void SetUp() override {
    dir = empty_test_folder();
    fs::create_directories(dir / "work");
    fs::create_directories(dir / "bin");
    make_recording_default_machine();
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // The program in the working directory work, without a display.
  command_result run(const std::string& program, const std::string& arguments,
                     const std::string& environment = "LANG=C") {
    require_recording_machine();
    return run_command("cd " + shell_quoted(path("work")) +
                       " && env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANGUAGE "
                       "-u VOLMOBLD_LANGUAGE " +
                       environment + " " + shell_quoted(program) + " " + arguments + " 2>&1");
  }

  // The program and its module copied into bin, the payload cut off when
  // with_payload is false.
  std::string copy_program(bool with_payload) {
    const std::string program = path("bin/volmobld");
    fs::copy_file(VOLMOBLD_PATH, program);
    fs::copy_file(WINDOW_MODULE, path("bin/volmobld-window.so"));
    if (!with_payload)
      fs::resize_file(program, fs::file_size(program) - fs::file_size(PAYLOAD_ZIP));
    return program;
  }

  // The shipped payload with kelvane.sys replaced, as a zip in place.
  void put_other_payload(const std::string& where) {
    fs::copy_file(PAYLOAD_ZIP, where, fs::copy_options::overwrite_existing);
    write_host_file(path("kelvane.sys"), planted_loader);
    EXPECT_EQ(run_command("cd " + shell_quoted(dir.string()) + " && zip -q " +
                          shell_quoted(where) + " kelvane.sys")
                  .status,
              0);
  }

  // The shipped German catalogue with the text of the build's success changed.
  void put_own_catalogue(const std::string& where) {
    std::string source = read_host_file(CATALOGUE_SOURCE);
    const size_t line = source.find("\n221 \"");
    source.replace(line + 1, source.find('\n', line + 1) - line - 1,
                   "221 \"Eigene Übersetzung: fertig.\"");
    write_host_file(path("own.txt"), source);
    EXPECT_EQ(run_command(shell_quoted(COMPILE_CATALOGUE) + " " + shell_quoted(path("own.txt")) +
                          " " + shell_quoted(where))
                  .status,
              0);
  }

  fs::path dir;
};

// What a user may find in ~/Downloads: another boot loader in a payload
// named as the program's, catalogues that do not load, ICU data of garbage.
TEST_F(payload_home, files_planted_in_the_working_directory_never_reach_the_diskette) {
  put_other_payload(path("work/volmobld.dat"));
  write_host_file(path("work/volmobld.msg"), "not a catalogue");
  write_host_file(path("work/icudt18l.dat"), "not an ICU data package");
  const std::string own_loader =
      output_of("unzip -p " + shell_quoted(VOLMOBLD_PATH) + " kelvane.sys 2>/dev/null");
  ASSERT_FALSE(own_loader.empty());
  ASSERT_NE(own_loader, planted_loader);
  for (const std::string& program : {std::string(VOLMOBLD_PATH), copy_program(true)}) {
    SCOPED_TRACE(program);
    fs::remove(path("work/a.img"));
    command_result built = run(program, "--build --floppy a.img");
    EXPECT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(built.output.find(made_message), 0u) << built.output;
    EXPECT_TRUE(floppy_tools::same_bytes(read_with_mtools(path("work/a.img"), "KELVANE.SYS"),
                                         own_loader));
    command_result checked = run(program, "--check --floppy a.img");
    EXPECT_EQ(checked.status, 0) << checked.output;
  }
}

// A translator's catalogue and a payload beside the program are taken.
TEST_F(payload_home, a_payload_and_a_catalogue_beside_the_program_are_taken) {
  const std::string program = copy_program(false);
  put_other_payload(path("bin/volmobld.dat"));
  command_result built = run(program, "--build --floppy a.img");
  EXPECT_EQ(built.status, 0) << built.output;
  EXPECT_EQ(read_with_mtools(path("work/a.img"), "KELVANE.SYS"), planted_loader);

  // The translator's catalogue speaks for itself, English asked for or not.
  put_own_catalogue(path("bin/volmobld.msg"));
  for (const char* environment : {"LANG=C", "VOLMOBLD_LANGUAGE=en"}) {
    SCOPED_TRACE(environment);
    fs::remove(path("work/a.img"));
    built = run(program, "--build --floppy a.img", environment);
    EXPECT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(built.output.find("volmobld: Eigene Übersetzung: fertig."), 0u) << built.output;
  }
}

struct language_case {
  const char* environment;
  bool german;
};
const language_case languages[] = {
    {"LANG=de_DE.UTF-8", true},
    {"LANG=C", true},
    {"LANG=en_US.UTF-8", true},
    {"LANG=en_US.UTF-8 VOLMOBLD_LANGUAGE=en", false},
};

// No share/locale beside the copy: its own texts are German all the same.
TEST_F(payload_home, the_program_copied_alone_speaks_its_language) {
  const std::string program = copy_program(true);
  for (const language_case& language : languages) {
    SCOPED_TRACE(language.environment);
    command_result help = run(program, "--help", language.environment);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind(language.german ? "Aufruf: volmobld" : "Usage: volmobld", 0), 0u)
        << help.output;
    command_result check = run(program, "--check --floppy none.img", language.environment);
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.output, language.german ? "volmobld: none.img: Datei nicht gefunden\n"
                                            : "volmobld: none.img: no such file\n");
  }
}

TEST_F(payload_home, without_its_payload_the_program_answers_help_and_version_and_says_why) {
  const std::string program = copy_program(false);
  const std::string dat = path("bin/volmobld.dat");
  for (const language_case& language : languages) {
    SCOPED_TRACE(language.environment);
    command_result help = run(program, "--help", language.environment);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind(language.german ? "Aufruf: volmobld" : "Usage: volmobld", 0), 0u)
        << help.output;
    command_result version = run(program, "--vers", language.environment);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("volmobld ", 0), 0u) << version.output;
    const std::string said =
        language.german
            ? "volmobld: das Datenarchiv des Programms fehlt: " + program +
                  " trägt keines, und " + dat +
                  " gibt es nicht; das Programm erneut so kopieren, wie es gebaut wurde, oder "
                  "sein Datenarchiv als " + dat + " daneben legen\n"
            : "volmobld: the program's payload is missing: " + program +
                  " carries none and there is no " + dat +
                  "; copy the program again as it was built, or put its payload beside it as " +
                  dat + "\n";
    for (const char* arguments : {"", "--build --floppy a.img", "--check --floppy a.img",
                                  "-uninstall"}) {
      command_result refused = run(program, arguments, language.environment);
      EXPECT_EQ(refused.status, 255) << arguments;
      EXPECT_EQ(refused.output, said) << arguments;
    }
  }
  EXPECT_FALSE(fs::exists(path("work/a.img")));
}

} // namespace
