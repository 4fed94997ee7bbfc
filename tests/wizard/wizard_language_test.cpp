// The wizard speaks German whatever the locale, English only when asked for.
#include "shell_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Runs the probe in a folder without a catalogue of its own.
std::string probe_output(const std::string& environment) {
  std::string command = "cd \"$HOME\" && env -u LC_ALL -u LC_MESSAGES " + environment + " '" +
                        LANGUAGE_PROBE + "' 2>&1";
  command_result ran = run_command(command);
  EXPECT_EQ(ran.status, 0) << ran.output;
  return ran.output;
}

TEST(wizard_language, is_german_unless_english_is_asked_for) {
  // FOX keeps a caption without its hotkey's '&'.
  const std::string english = "title=Create Volumora Diskette\nbutton=< Back\n"
                              "button=Next >\nbutton=Cancel\nbutton=Help\n";
  const std::string german = "title=Volumora Diskette Erstellen\nbutton=< Zurück\n"
                             "button=Weiter >\nbutton=Abbrechen\nbutton=Hilfe\n";
  const struct {
    const char* environment;
    const std::string& expected;
  } cases[] = {
      {"LANG=en_US.UTF-8", german},
      {"LANG=de_DE.UTF-8 LC_MESSAGES=en_GB.UTF-8", german},
      {"LANG=de_DE.UTF-8", german},
      {"LANG=C", german},
      {"LANG=C VOLMOBLD_LANGUAGE=en", english},
      {"LANG=en_US.UTF-8 VOLMOBLD_LANGUAGE=de", german},
  };
  for (const auto& c : cases)
    EXPECT_EQ(probe_output(c.environment), c.expected) << c.environment;
}

} // namespace
