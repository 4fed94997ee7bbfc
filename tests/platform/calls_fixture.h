// A machine of the test's own for the Windows calls: A: a floppy without
// its image, C: and E: host directories, D: a cdrom, Z: the host's root.
#ifndef TESTS_PLATFORM_CALLS_FIXTURE_H
#define TESTS_PLATFORM_CALLS_FIXTURE_H

#include "platform/machine/machine.h"
#include "platform/win32.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

class machine_calls : public ::testing::Test {
protected:
  void SetUp() override {
    prefix.make_directory("c");
    prefix.make_directory("e");
    prefix.put("cd/DISC.TXT", "on the disc");
    platform::machine::make_current(prefix.load(machine_ini(
        "A = floppy:missing.img\nC = fixed:c\nD = cdrom:cd\nE = fixed:e\nZ = fixed:/\n")));
  }

  // The last error a failed call left, checked with its result.
  static DWORD error_of(BOOL result) { return result ? 0 : GetLastError(); }

  static HANDLE open(const char* name, DWORD access, DWORD share = 0,
                     DWORD disposition = OPEN_EXISTING, DWORD flags = 0) {
    return CreateFileA(name, access, share, nullptr, disposition, flags, nullptr);
  }

  // The name of a file below the prefix as drive Z: sees it.
  std::string through_z(const std::string& relative) const {
    std::string name = "Z:" + prefix.host(relative);
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
  }

  temporary_prefix prefix;
};

#endif
