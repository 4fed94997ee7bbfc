// A PC in Bochs, with its own BIOS and VGA BIOS, booting from a diskette
// image or a CD image, for tests. Debian's Bochs has the term display and the
// debugger only: the display draws into a pseudo-terminal that Bochs opens
// for itself, and the screen is read from the text buffer instead. The
// debugger takes its commands from a FIFO; SIGINT stops the machine, the
// debugger writes the buffer to a file (writemem) and lets it go on. Every
// run holds one of the emulator slots, is bounded in time and is ended by its
// own process id.
#ifndef TESTS_BUILDER_BOCHS_MACHINE_H
#define TESTS_BUILDER_BOCHS_MACHINE_H

#include <sys/types.h>

#include <cstdint>
#include <string>

class bochs_machine {
public:
  // How long anything may take that the guest does by itself.
  static constexpr int time_limit_seconds = 60;

  // The configuration lines that boot from the first diskette drive holding
  // image, of kilobytes (1440 or 2880).
  static std::string floppy(const std::string& image, uint32_t kilobytes);
  // The configuration lines that boot from the CD drive holding image.
  static std::string cd(const std::string& image);

  // Starts Bochs with the medium's lines; files go to work_directory.
  bochs_machine(const std::string& medium, const std::string& work_directory);
  ~bochs_machine();
  bochs_machine(const bochs_machine&) = delete;
  bochs_machine& operator=(const bochs_machine&) = delete;

  // The 80 x 25 text screen, lines without trailing blanks, joined by "\n";
  // empty when the debugger wrote no buffer.
  std::string screen_text();
  // Waits until the screen shows text; false after the time limit.
  bool wait_for_screen(const std::string& text);

  // Bochs's messages and its log so far, for failure messages.
  std::string diagnostics() const;

private:
  bool running();
  // Sends debugger command lines.
  bool send(const std::string& lines);
  // Waits until the debugger has started, so that SIGINT stops the machine
  // rather than ending Bochs.
  bool debugger_started();
  void stop();

  std::string directory_;
  pid_t pid_ = -1;
  int commands_ = -1;
  int slot_ = -1;
  bool debugger_up_ = false;
  int dumps_ = 0;
};

#endif
