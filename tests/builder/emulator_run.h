// What the emulator harnesses share: the machine-wide slots that every
// emulator run of the tests holds while it runs, so that at most two
// emulators run at a time whatever ctest -j says, and the PC's text screen.
#ifndef TESTS_BUILDER_EMULATOR_RUN_H
#define TESTS_BUILDER_EMULATOR_RUN_H

#include <string>

// A descriptor holding a free slot (an flock, let go when it is closed); -1
// when none became free within seconds.
int take_emulator_slot(int seconds);

// The size of the 80 x 25 text buffer at B8000h: a character and its
// attribute per cell.
constexpr unsigned text_buffer_bytes = 80 * 25 * 2;

// The characters of that buffer, lines without trailing blanks, joined by
// "\n"; empty when cells is not a whole buffer.
std::string text_of_screen(const std::string& cells);

#endif
