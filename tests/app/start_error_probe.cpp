// Shows the start error box with the text given, as the program shows it:
// the picture a test compares the program's own box with.
#include "app/start_errors.h"

int main(int argc, char* argv[]) {
  if (argc != 2)
    return 2;
  remember_display(argc, argv);
  show_start_error(argv[1]);
  return 0;
}
