// The program's command-line switches: whole arguments after the program
// path, compared without regard to the case of the letters A to Z only.
#ifndef BUILDER_COMMAND_SWITCHES_H
#define BUILDER_COMMAND_SWITCHES_H

#include <initializer_list>

bool same_switch(const char* argument, const char* name);

// Whether any argument after the program path is the switch.
bool has_switch(int argc, char* const* argv, const char* name);

// The position in names of the switch that comes first on the command line,
// or -1 when none of them is there.
int first_switch(int argc, char* const* argv, std::initializer_list<const char*> names);

#endif
