#include "builder/build_diskette.h"
#include "builder/build_dialogs.h"

// Stand-in until the build procedure lands: nothing is built.
bool build_diskette(const char*) {
  return false;
}

void set_progress_owner(FX::FXWindow*) {}
