// A machine prefix of one test's own, removed afterwards.
#ifndef TESTS_PLATFORM_TEMPORARY_MACHINE_H
#define TESTS_PLATFORM_TEMPORARY_MACHINE_H

#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class temporary_prefix {
public:
  temporary_prefix();
  ~temporary_prefix();
  temporary_prefix(const temporary_prefix&) = delete;
  temporary_prefix& operator=(const temporary_prefix&) = delete;

  const std::string& path() const { return path_; }
  std::string host(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes a file below the prefix, making its directories.
  void put(const std::string& relative, const std::string& content) const;
  std::string content(const std::string& relative) const;
  void make_directory(const std::string& relative) const;

  // Writes machine.ini and loads it; fails the test when it does not load.
  platform::machine load(const std::string& ini_text) const;

private:
  std::string path_;
};

// A [system] section of the nt or 9x family followed by the drive lines.
std::string machine_ini(const std::string& drive_lines, const std::string& family = "nt");

// Runs check(prefix) in a child process with a prefix of its own, for what a
// process keeps once (the drive table, a token's privileges); the test fails
// when a check in the child failed.
template <class F> void in_fresh_process(F check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [&] {
    bool failed;
    {
      temporary_prefix prefix;
      check(prefix);
      failed = ::testing::Test::HasFailure();
    }
    std::exit(failed ? 1 : 0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

#endif
