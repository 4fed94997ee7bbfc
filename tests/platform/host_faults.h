// Fault injection through the platform layer's table of host calls: counts
// the calls a fault applies to and makes the Nth of them fail, write short,
// or stop the process, so a test can try every N of a run.
#ifndef TESTS_PLATFORM_HOST_FAULTS_H
#define TESTS_PLATFORM_HOST_FAULTS_H

#include <string>

namespace host_faults {

enum class fault {
  count_only,   // every call goes through; only counts
  fail_eio,     // any call but close fails with EIO
  fail_enospc,  // a call that changes the disk fails with ENOSPC
  short_write,  // a data write moves only half its bytes
  stop_process, // the process is killed before a data write
};

// Installs the counting calls for its lifetime and puts the previous table
// back afterwards. Only one may exist at a time.
class injection {
public:
  // nth counts from 1 among the calls the fault applies to; 0 never strikes.
  injection(fault kind, int nth);
  ~injection();
  injection(const injection&) = delete;
  injection& operator=(const injection&) = delete;

  // Calls the fault applied to so far.
  int counted() const;
  // The host call that was made to fail or write short, "" while none was.
  const std::string& struck() const;
};

// What the layer should report for a call that failed with error: the Win32
// code the failing host call stands for.
unsigned expected_win32_error(const std::string& call, int error);

} // namespace host_faults

#endif
