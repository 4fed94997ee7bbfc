// The machine-wide slots that every emulator run of the tests holds while it
// runs, so that at most two emulators run at a time, whatever ctest -j says
// and whichever emulator it is.
#ifndef TESTS_BUILDER_EMULATOR_SLOT_H
#define TESTS_BUILDER_EMULATOR_SLOT_H

// A descriptor holding a free slot (an flock, let go when it is closed); -1
// when none became free within seconds.
int take_emulator_slot(int seconds);

#endif
