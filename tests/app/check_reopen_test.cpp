// A diskette that the check read once and then cannot open again (the
// medium was changed, a read error) leaves its volumes uncompared: each is
// named, and the set is never called sound. Every look at the diskette (a
// stat or an open) from the Nth on fails, for each N up to the first that
// never comes.
#include "builder/diskette_check.h"
#include "language/own_text.h"
#include "platform/host/host_calls.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string diskette;
int looks = 0;
int failing_from = 0;

bool the_medium_is_gone(const char* path) {
  if (diskette != path || ++looks < failing_from)
    return false;
  errno = EIO;
  return true;
}

int open_until_the_medium_goes(const char* path, int flags, mode_t mode) {
  return the_medium_is_gone(path) ? -1 : platform::default_host_calls().open(path, flags, mode);
}

int stat_until_the_medium_goes(const char* path, struct stat* out) {
  return the_medium_is_gone(path) ? -1 : platform::default_host_calls().stat(path, out);
}

TEST(check_reopen, a_diskette_read_once_and_then_no_more_is_never_sound) {
  const fs::path dir = empty_test_folder();
  diskette = (dir / "a.img").string();
  make_recording_default_machine();
  command_result build = run_command("env -u DISPLAY " + shell_quoted(VOLMOBLD_PATH) +
                                     " --build --quiet --floppy " + shell_quoted(diskette) + " 2>&1");
  ASSERT_EQ(build.status, 0) << build.output;
  bool struck_in_the_second_pass = false;
  for (failing_from = 1;; ++failing_from) {
    SCOPED_TRACE("every open from number " + std::to_string(failing_from) + " on fails");
    looks = 0;
    platform::host_calls().open = open_until_the_medium_goes;
    platform::host_calls().stat = stat_until_the_medium_goes;
    std::vector<std::string> report;
    bool sound = check_diskettes({diskette}, [&](const std::string& l) { report.push_back(l); });
    platform::host_calls() = platform::default_host_calls();
    ASSERT_FALSE(report.empty());
    if (looks < failing_from) {
      EXPECT_TRUE(sound) << report.back();
      break;
    }
    EXPECT_FALSE(sound) << "a failed look, and yet: " << report.back();
    for (const std::string& line : report)
      if (line == diskette + ": volmo1.bin: " +
                      own_text("cannot be read again to compare it with volmo.exe"))
        struck_in_the_second_pass = true;
  }
  EXPECT_TRUE(struck_in_the_second_pass) << "no N made the second pass fail";
}

} // namespace
