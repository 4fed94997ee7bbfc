// A program started from a menu has no terminal: what keeps it from starting
// its job goes to stderr as before and, when a display can be opened, into a
// message box too.
#ifndef APP_START_ERRORS_H
#define APP_START_ERRORS_H

#include <string>

// Remembers the display the toolkit will open (its -display option, else
// $DISPLAY); call before the command line is taken apart.
void remember_display(int argc, char** argv);

// Shows message in an error box on that display, in the catalogue's
// language; nothing when the display cannot be opened. Only before the
// program's application object exists.
void show_start_error(const std::string& message);

#endif
