// Every machine a test runs the program on records restart requests in its
// restart.log: a test never asks the computer it runs on to restart. The
// helpers that start programs under test check that first.
#ifndef TESTS_RECORDING_MACHINE_H
#define TESTS_RECORDING_MACHINE_H

#include <stdexcept>
#include <string>

// Raised by a start helper instead of starting a program whose machine
// would hand a restart request to the host.
class machine_would_restart_the_host : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The prefix a program started now uses: $VOLMOBLD_PREFIX, else ~/.volmobld.
std::string prefix_of_started_programs();

// Nothing when prefix/machine.ini reads and says restart = record; else why not.
std::string why_restarts_are_not_recorded(const std::string& prefix);

// Throws machine_would_restart_the_host unless the machine records restarts.
void require_recording_machine(const std::string& prefix = prefix_of_started_programs());

// The default machine as the program makes it on first start, except that it
// records restart requests; what exists in the prefix stays.
void make_recording_default_machine(const std::string& prefix = prefix_of_started_programs());

#endif
