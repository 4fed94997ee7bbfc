// A PC in Bochs, with its own BIOS and VGA BIOS, booting from a diskette
// image or a CD image, for tests. Debian's Bochs has the term display and the
// debugger only: the display draws into a pseudo-terminal that Bochs opens
// for itself, and the screen is read from the text buffer instead. The
// debugger, fed through a FIFO, runs the machine in steps of a fixed number
// of instructions and writes the buffer to a file after each (writemem); no
// signal is sent to it. Every run holds one of the emulator slots, is
// bounded in time and is ended by its own process id.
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

  // The 80 x 25 text screen after the last step, lines without trailing
  // blanks, joined by "\n"; empty before the first step's.
  std::string screen_text();
  // Waits until the screen shows text; false after the time limit.
  bool wait_for_screen(const std::string& text);

  // Bochs's messages and its log so far, for failure messages.
  std::string diagnostics() const;

private:
  // A boot to a loader takes some 20 million instructions; the steps reach
  // well past the time limit of a loaded machine.
  static constexpr int instructions_per_step = 5000000;
  static constexpr int steps = 200;

  std::string script() const;
  std::string dump(int step) const;
  bool running();
  // Sends debugger command lines.
  bool send(const std::string& lines);
  void stop();

  std::string directory_;
  pid_t pid_ = -1;
  int commands_ = -1;
  int slot_ = -1;
  int last_read_ = 0; // the last step whose buffer was read
};

#endif
