// The text of --help, in the language the catalogue is chosen in.
#ifndef APP_COMMAND_HELP_H
#define APP_COMMAND_HELP_H

void print_help();

#endif
