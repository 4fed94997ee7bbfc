// The command line as GNU programs read it, parsed with getopt_long before
// the toolkit starts: --help, --version, --language LANG, --floppy PATH, the
// GNU forms of the program's own switches, and --build and --check, which
// run to the end without a window. A display that cannot be opened is said
// in plain words.
// The program's own switches ("-uninstall", "-reboot", "under_install") and
// the toolkit's options are left for the application. An argument that none
// of these names is ignored, as the application ignores one, unless --build
// or --check is given: a script's command line is held to what it says.
#ifndef APP_COMMAND_LINE_H
#define APP_COMMAND_LINE_H

#include <optional>

// Carries out the GNU options and removes them from argv; --uninstall,
// --reboot and --under-install leave the program's own switch in their
// place. Answers the exit status when the process is done (help, version,
// a wrong option, a build or check, no display, an unusable --floppy),
// nothing when the program goes on to its window.
std::optional<int> handle_command_line(int& argc, char** argv);

#endif
