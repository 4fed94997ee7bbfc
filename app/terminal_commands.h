// --build and --check: the diskette built or checked from a terminal or a
// script, without the toolkit and without a display.
#ifndef APP_TERMINAL_COMMANDS_H
#define APP_TERMINAL_COMMANDS_H

#include <vector>

// floppies: the --floppy arguments in order, none for the machine's first
// floppy drive. The exit status: 0 made (each diskette written is listed on
// stdout) or sound, 1 not.
int build_from_terminal(const std::vector<const char*>& floppies, bool quiet);
int check_from_terminal(const std::vector<const char*>& floppies);

#endif
