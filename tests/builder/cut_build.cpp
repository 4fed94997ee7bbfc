// The diskette build onto A: of the machine in $VOLMOBLD_PREFIX, stopped
// dead (SIGKILL) before its Nth data write; N = 0 lets it finish. Prints
// "built WRITES" or "failed WRITES" with the data writes it made.
#include "host_faults.h"

#include "builder/build_diskette.h"
#include "builder/windows/fx_builder_app.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: cut_build N\n");
    return 2;
  }
  const int nth = atoi(argv[1]);
  fx_builder_app application("cut_build", FX::FXString::null, nullptr);
  int no_arguments = 1;
  application.init(no_arguments, argv, false);
  if (!application.openDisplay()) {
    fprintf(stderr, "cut_build: no X display\n");
    return 2;
  }
  application.create();
  builder_application = &application;
  bool built = false;
  int writes = 0;
  {
    host_faults::injection stopping(host_faults::fault::stop_process, nth);
    built = build_diskette("A:\\");
    writes = stopping.counted();
  }
  builder_application = nullptr;
  printf("%s %d\n", built ? "built" : "failed", writes);
  return built ? 0 : 1;
}
