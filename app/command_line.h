// The command line as GNU programs read it, before the toolkit starts:
// --help, --version and --floppy PATH, and a display that cannot be opened
// said in plain words. The program's own switches ("-uninstall", "-reboot",
// "under_install") and the toolkit's options are left for the application.
#ifndef APP_COMMAND_LINE_H
#define APP_COMMAND_LINE_H

#include <optional>

// Carries out the GNU options and removes them from argv. Answers the exit
// status when the process is done (help, version, a wrong option, no
// display, an unusable --floppy), nothing when the program goes on.
std::optional<int> handle_command_line(int& argc, char** argv);

#endif
