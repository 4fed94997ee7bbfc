// Shell commands as the tests run them: tools nobody here wrote, probes and
// the installed programs.
#ifndef TESTS_SHELL_COMMAND_H
#define TESTS_SHELL_COMMAND_H

#include <string>

struct command_result {
  int status = -1; // the exit status, -1 when the command did not exit
  std::string output;
};

// Runs command with /bin/sh; output is its standard output (a command that
// wants its errors there too says 2>&1).
command_result run_command(const std::string& command);

// What a shell command wrote to its standard output.
std::string output_of(const std::string& command);

// Quotes text for the shell.
std::string shell_quoted(const std::string& text);

#endif
