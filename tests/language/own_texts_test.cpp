// The program's own texts (help, command-line errors, volmobld-restart) in
// the catalogue's language, locale by locale: German unless the locale is
// English, also where no German locale is installed and under C, whatever
// LANGUAGE says, and with the program started through a link elsewhere.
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

struct locale_case {
  const char* environment; // after "env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE"
  bool german;
};

// Locales a desktop has, and ones it may lack (de_DE, de_AT, fr_FR).
const locale_case locales[] = {
    {"LANG=C", true},
    {"LANG=C.UTF-8", true},
    {"LANG=POSIX", true},
    {"LANG=de_DE.UTF-8", true},
    {"LC_MESSAGES=de_AT.UTF-8 LANG=en_US.UTF-8", true},
    {"LANG=fr_FR.UTF-8", true},
    {"LANG=de_DE.UTF-8 LANGUAGE=en", true},
    {"", true},
    {"LANG=en_US.UTF-8", false},
    {"LANG=en_GB", false},
    {"LC_ALL=en_US.UTF-8 LANG=de_DE.UTF-8", false},
    {"LC_MESSAGES=en_GB.UTF-8 LANG=C", false},
    {"LANG=en", false},
    {"LANG=en_US.UTF-8 LANGUAGE=de", false},
};

struct text_case {
  const char* name;
  std::string command; // the program and its arguments, 2>&1
  int status;
  std::string english; // how the output starts
  std::string german;
};

class own_texts : public ::testing::Test {
protected:
  void SetUp() override { make_recording_default_machine(); }

  // Without a display, what keeps the program from starting is said on
  // stderr only, in no box.
  command_result run(const locale_case& locale, const std::string& command) {
    require_recording_machine();
    return run_command("env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE " +
                       std::string(locale.environment) + " " + command + " 2>&1");
  }
};

TEST_F(own_texts, follow_the_catalogues_language_in_every_locale) {
  const fs::path folder = empty_test_folder();
  const fs::path link = folder / "elsewhere" / "volmobld";
  fs::create_directories(link.parent_path());
  fs::remove(link);
  fs::create_symlink(VOLMOBLD_PATH, link);
  const std::string program = shell_quoted(VOLMOBLD_PATH);
  // A machine that says record and is broken two lines further down.
  const fs::path broken = folder / "broken machine";
  fs::create_directories(broken);
  std::ofstream(broken / "machine.ini") << "[system]\nrestart = record\nfamily = nx\n";
  const std::string where = broken.string() + "/machine.ini:3: ";
  const text_case texts[] = {
      {"help", program + " --help", 0, "Usage: volmobld [--floppy PATH]",
       "Aufruf: volmobld [--floppy PFAD]"},
      {"help through a link", shell_quoted(link.string()) + " --help", 0,
       "Usage: volmobld [--floppy PATH]", "Aufruf: volmobld [--floppy PFAD]"},
      {"wrong option", program + " --flopy", 2,
       "volmobld: unrecognized option '--flopy'\nTry 'volmobld --help' for more information.\n",
       "volmobld: unbekannte Option '--flopy'\n„volmobld --help“ gibt weitere Informationen.\n"},
      {"excluded options", program + " --build --check", 2,
       "volmobld: options '--build' and '--check' exclude each other\n",
       "volmobld: die Optionen '--build' und '--check' schließen einander aus\n"},
      {"missing diskette", program + " --check --floppy none.img", 1,
       "volmobld: none.img: no such file\n", "volmobld: none.img: Datei nicht gefunden\n"},
      {"broken machine",
       "VOLMOBLD_PREFIX=" + shell_quoted(broken.string()) + " " + program + " --check", 1,
       "volmobld: " + where + "family must be 9x or nt, not 'nx'\n",
       "volmobld: " + where + "family muss 9x oder nt sein, nicht 'nx'\n"},
      {"restart help", shell_quoted(RESTART_PATH) + " --help", 0,
       "Usage: volmobld-restart [--help | --version]\n",
       "Aufruf: volmobld-restart [--help | --version]\n"},
      {"restart operand", shell_quoted(RESTART_PATH) + " later", 2,
       "volmobld-restart: extra operand 'later'\n",
       "volmobld-restart: überzähliger Operand 'later'\n"},
  };
  for (const locale_case& locale : locales)
    for (const text_case& text : texts) {
      SCOPED_TRACE(std::string(locale.environment) + " " + text.name);
      command_result result = run(locale, text.command);
      EXPECT_EQ(result.status, text.status);
      const std::string& expected = locale.german ? text.german : text.english;
      EXPECT_EQ(result.output.rfind(expected, 0), 0u) << result.output;
    }
}

} // namespace
