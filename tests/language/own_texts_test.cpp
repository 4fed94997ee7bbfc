// The program's own texts (help, command-line errors, volmobld-restart) in
// the catalogue's language: German whatever the locale, English or not,
// also where no German locale is installed and under C, whatever LANGUAGE
// says, and with the program started through a link elsewhere; English only
// when asked for by the switch or the variable.
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct language_case {
  // after "env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE -u VOLMOBLD_LANGUAGE"
  const char* environment;
  const char* switches; // before the program's other arguments
  bool german;
};

// Locales a desktop has, and ones it may lack (de_DE, de_AT, fr_FR).
const language_case languages[] = {
    {"LANG=C", "", true},
    {"LANG=C.UTF-8", "", true},
    {"LANG=POSIX", "", true},
    {"LANG=de_DE.UTF-8", "", true},
    {"LC_MESSAGES=de_AT.UTF-8 LANG=en_US.UTF-8", "", true},
    {"LANG=fr_FR.UTF-8", "", true},
    {"LANG=de_DE.UTF-8 LANGUAGE=en", "", true},
    {"", "", true},
    {"LANG=en_US.UTF-8", "", true},
    {"LANG=en_GB", "", true},
    {"LC_ALL=en_US.UTF-8 LANG=de_DE.UTF-8", "", true},
    {"LC_MESSAGES=en_GB.UTF-8 LANG=C", "", true},
    {"LANG=en", "", true},
    {"LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LANGUAGE=en", "", true},
    {"VOLMOBLD_LANGUAGE=fr LANG=en_US.UTF-8", "", true},
    {"VOLMOBLD_LANGUAGE=en", "", false},
    {"VOLMOBLD_LANGUAGE=en LANG=de_DE.UTF-8", "", false},
    {"LANG=C", "--language=en", false},
    {"LANG=de_DE.UTF-8", "--language en", false},
    {"VOLMOBLD_LANGUAGE=en LANG=en_US.UTF-8", "--language=de", true},
};

struct text_case {
  const char* name;
  std::string program;
  std::string arguments; // after the language's switches; 2>&1
  int status;
  std::string english; // how the output starts
  std::string german;
};

class own_texts : public ::testing::Test {
protected:
  void SetUp() override { make_recording_default_machine(); }

  // Without a display, what keeps the program from starting is said on
  // stderr only, in no box.
  command_result run(const language_case& language, const text_case& text) {
    require_recording_machine();
    return run_command(
        "env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE -u VOLMOBLD_LANGUAGE " +
        std::string(language.environment) + " " + text.program + " " + language.switches + " " +
        text.arguments + " 2>&1");
  }
};

TEST_F(own_texts, are_german_in_every_locale_and_english_when_asked_for) {
  const fs::path folder = empty_test_folder();
  const fs::path link = folder / "elsewhere" / "volmobld";
  fs::create_directories(link.parent_path());
  fs::remove(link);
  fs::create_symlink(VOLMOBLD_PATH, link);
  const std::string program = shell_quoted(VOLMOBLD_PATH);
  const std::string restart = shell_quoted(RESTART_PATH);
  // A machine that says record and is broken two lines further down.
  const fs::path broken = folder / "broken machine";
  fs::create_directories(broken);
  std::ofstream(broken / "machine.ini") << "[system]\nrestart = record\nfamily = nx\n";
  const std::string where = broken.string() + "/machine.ini:3: ";
  const text_case texts[] = {
      {"help", program, "--help", 0, "Usage: volmobld [--floppy PATH]",
       "Aufruf: volmobld [--floppy PFAD]"},
      {"help through a link", shell_quoted(link.string()), "--help", 0,
       "Usage: volmobld [--floppy PATH]", "Aufruf: volmobld [--floppy PFAD]"},
      {"wrong option", program, "--check --flopy", 2,
       "volmobld: unrecognized option '--flopy'\nTry 'volmobld --help' for more information.\n",
       "volmobld: unbekannte Option '--flopy'\n„volmobld --help“ gibt weitere Informationen.\n"},
      {"excluded options", program, "--build --check", 2,
       "volmobld: options '--build' and '--check' exclude each other\n",
       "volmobld: die Optionen '--build' und '--check' schließen einander aus\n"},
      {"missing diskette", program, "--check --floppy none.img", 1,
       "volmobld: none.img: no such file\n", "volmobld: none.img: Datei nicht gefunden\n"},
      {"broken machine", "VOLMOBLD_PREFIX=" + shell_quoted(broken.string()) + " " + program,
       "--check", 1, "volmobld: " + where + "family must be 9x or nt, not 'nx'\n",
       "volmobld: " + where + "family muss 9x oder nt sein, nicht 'nx'\n"},
      {"restart help", restart, "--help", 0, "Usage: volmobld-restart [--help | --version]\n",
       "Aufruf: volmobld-restart [--help | --version]\n"},
      {"restart operand", restart, "later", 2, "volmobld-restart: extra operand 'later'\n",
       "volmobld-restart: überzähliger Operand 'later'\n"},
  };
  for (const language_case& language : languages)
    for (const text_case& text : texts) {
      SCOPED_TRACE(std::string(language.environment) + " " + language.switches + " " + text.name);
      command_result result = run(language, text);
      EXPECT_EQ(result.status, text.status);
      const std::string& expected = language.german ? text.german : text.english;
      EXPECT_EQ(result.output.rfind(expected, 0), 0u) << result.output;
    }
}

// A wrong request is a wrong command line, said in the language the
// variable asks for.
TEST_F(own_texts, a_wrong_language_switch_is_a_usage_error) {
  const text_case texts[] = {
      {"volmobld", shell_quoted(VOLMOBLD_PATH), "--help --language=fr", 2,
       "volmobld: invalid language 'fr' (de or en)\n",
       "volmobld: ungültige Sprache 'fr' (de oder en)\n"},
      {"volmobld-restart", shell_quoted(RESTART_PATH), "--language", 2,
       "volmobld-restart: option '--language' requires an argument\n",
       "volmobld-restart: die Option '--language' braucht ein Argument\n"},
  };
  const language_case german_and_english[] = {{"LANG=en_US.UTF-8", "", true},
                                              {"VOLMOBLD_LANGUAGE=en", "", false}};
  for (const language_case& language : german_and_english)
    for (const text_case& text : texts) {
      SCOPED_TRACE(std::string(language.environment) + " " + text.name);
      command_result result = run(language, text);
      EXPECT_EQ(result.status, text.status);
      const std::string& expected = language.german ? text.german : text.english;
      EXPECT_EQ(result.output.rfind(expected, 0), 0u) << result.output;
    }
}

} // namespace
