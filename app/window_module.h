// The program's windows (the wizard, the removal and the restart flows, the
// box for a start error) live in a module of their own that links the
// toolkit. It is loaded only when a window is wanted, so the commands that
// run on a terminal never load the toolkit or the X libraries.
#ifndef APP_WINDOW_MODULE_H
#define APP_WINDOW_MODULE_H

#include <string>
#include <vector>

// The module's file name; it lies beside the program or in the program's
// library directory.
extern const char window_module_name[];

// Runs the flow the command line asks for (argv as the command line left it)
// and answers the exit status; a module that cannot be loaded is said on
// stderr and fails.
int run_window_flows(int argc, char** argv);

// The start error in a box on the display that arguments (the command line
// as given) name; nothing when there is none or the module cannot be loaded.
void show_start_error_box(const std::vector<char*>& arguments, const std::string& message);

#endif
