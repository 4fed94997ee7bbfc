// Calls that polkit may answer only after asking a person: logind's restart
// and UDisks2's opening of a device, against stand-ins for the daemons on a
// bus of the test's own. A person who takes longer than sd-bus's 25 seconds
// to type the password still gets what he asked for; a dismissed dialog is
// told apart from a refusal and from a call that ran out of time.
#include "private_bus.h"
#include "shell_command.h"
#include "temporary_machine.h"
#include "test_folder.h"
#include "test_loop_device.h"

#include "language/own_text.h"
#include "platform/host/udisks_device.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

// Longer than sd-bus's default timeout of 25 s.
const std::string slow_password = "after:27";

class person_answers : public ::testing::Test {
protected:
  void SetUp() override {
    directory = empty_test_folder();
    bus = std::make_unique<private_bus>(directory.string());
    ASSERT_FALSE(bus->address().empty()) << "dbus-daemon did not start";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->address().c_str(), 1);
  }

  void TearDown() override { bus.reset(); }

  std::string log() const { return (directory / "daemon.log").string(); }

  // A restart asked on a machine that asks the host (here the stand-in).
  bool restart() {
    platform::machine::make_current(
        prefix.load("[system]\nfamily = 9x\nrestart = system\n\n[drives]\nC = fixed:c\n"));
    return ExitWindowsEx(EWX_REBOOT, 0) != FALSE;
  }

  // A loop device over a blank diskette image, in device; false when there is none.
  bool attach_blank_diskette() {
    const std::string image = (directory / "diskette.img").string();
    if (run_command("mkfs.fat -C -F 12 " + shell_quoted(image) + " 1440").status != 0 ||
        !loop.attach(image))
      return false;
    device = loop.node();
    return true;
  }

  fs::path directory;
  std::unique_ptr<private_bus> bus;
  temporary_prefix prefix;
  test_loop_device loop;
  std::string device;
};

TEST_F(person_answers, a_restart_waits_for_a_slow_password) {
  ASSERT_TRUE(start_stand_in_logind(*bus, log(), slow_password));
  EXPECT_TRUE(restart()) << "error " << GetLastError();
  EXPECT_EQ(lines_of_file(log()), (lines{"ready", "reboot interactive=True"}));
}

TEST_F(person_answers, a_dismissed_restart_dialog_is_a_cancel) {
  ASSERT_TRUE(start_stand_in_logind(*bus, log(), "dismissed"));
  EXPECT_FALSE(restart());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
}

TEST_F(person_answers, udisks_opens_after_a_slow_password) {
  if (!attach_blank_diskette())
    GTEST_SKIP() << "no loop device: " << loop.why_not();
  ASSERT_TRUE(start_stand_in_udisks(*bus, log(), device, slow_password));
  std::string why;
  int fd = platform::open_through_udisks(device, true, &why);
  ASSERT_GE(fd, 0) << why;
  struct stat opened, wanted;
  ASSERT_EQ(fstat(fd, &opened), 0);
  ASSERT_EQ(stat(device.c_str(), &wanted), 0);
  EXPECT_EQ(opened.st_rdev, wanted.st_rdev);
  close(fd);
  EXPECT_EQ(lines_of_file(log()), (lines{"ready", "open rw", "opened"}));
}

TEST_F(person_answers, a_dismissed_udisks_dialog_is_said_as_such) {
  if (!attach_blank_diskette())
    GTEST_SKIP() << "no loop device: " << loop.why_not();
  ASSERT_TRUE(start_stand_in_udisks(*bus, log(), device, "dismissed"));
  std::string why;
  EXPECT_EQ(platform::open_through_udisks(device, true, &why), -1);
  EXPECT_EQ(why, own_text("UDisks2 did not open it: the password dialog was cancelled"));
}

} // namespace
