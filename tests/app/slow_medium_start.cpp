// Built into a copy of the program: before main runs, the host calls named
// in SLOW_CALLS ("pread=20,pwrite=20", milliseconds each) are slowed, so a
// build on a disk image lasts as long as on a real floppy drive.
#include "platform/host/host_calls.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

bool slow_named_calls() {
  const char* wanted = std::getenv("SLOW_CALLS");
  std::istringstream calls(wanted ? wanted : "");
  for (std::string call; std::getline(calls, call, ',');) {
    const size_t equals = call.find('=');
    const long milliseconds = std::atol(call.c_str() + equals + 1);
    if (equals == std::string::npos ||
        !platform::slow_host_call(call.substr(0, equals), std::chrono::milliseconds(milliseconds)))
      std::fprintf(stderr, "SLOW_CALLS: no such call: %s\n", call.c_str());
  }
  return true;
}

const bool slowed = slow_named_calls();

} // namespace
