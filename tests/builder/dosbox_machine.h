// A PC in DOSBox, for tests: DOSBox on an X server of its own (Xvfb, one
// 640 x 400 screen that its window fills), no sound, and DOS commands run at
// start. Its text screen is read from screenshots: a cell shows the character
// whose picture in DOSBox's own rendering of all printable characters (the
// glyph chart, taken once per test program) has the same pixels. Every run
// holds one of the emulator slots, is bounded in time and is ended by its own
// process id, and so is its X server.
#ifndef TESTS_BUILDER_DOSBOX_MACHINE_H
#define TESTS_BUILDER_DOSBOX_MACHINE_H

#include "x_server.h"

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

class dosbox_machine {
public:
  // How long anything may take that the guest does by itself.
  static constexpr int time_limit_seconds = 60;

  // The commands that boot from a diskette image (a host path).
  static std::vector<std::string> boot(const std::string& image);

  // Starts DOSBox running commands; files go to work_directory.
  dosbox_machine(const std::vector<std::string>& commands, const std::string& work_directory);
  ~dosbox_machine();
  dosbox_machine(const dosbox_machine&) = delete;
  dosbox_machine& operator=(const dosbox_machine&) = delete;

  // The 80 x 25 text screen, lines without trailing blanks, joined by "\n";
  // a cell whose picture is no printable character reads "?". Empty when no
  // screenshot could be taken.
  std::string screen_text();
  // Waits until the screen shows text; false after the time limit.
  bool wait_for_screen(const std::string& text);

  // A screenshot taken now, for failure messages: the path of its PNG.
  std::string screenshot();
  // DOSBox's and the X server's messages so far.
  std::string diagnostics() const;

private:
  // A cell's pixels that differ from its most common colour, 16 rows of 8
  // bits; all zeros for a blank.
  using glyph = std::string;
  using glyph_chart = std::map<glyph, char>;

  static const glyph_chart& chart();
  // The cells of a screenshot, row by row; empty when none was taken.
  std::vector<glyph> cells();
  bool running();
  void stop();

  std::string directory_;
  x_server display_;
  pid_t pid_ = -1;
  int slot_ = -1;
  int shots_ = 0;
};

#endif
