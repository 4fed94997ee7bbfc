// What the program asks systemd-logind, against a stand-in for logind on a bus
// of the test's own: these computers have no logind, and no test may ask the
// real one for anything. The inhibitor lock of a write to a device, and the
// restart of a machine that says restart = system.
#include "private_bus.h"
#include "temporary_machine.h"
#include "test_folder.h"

#include "platform/system/sleep_inhibitor.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

class logind_requests : public ::testing::Test {
protected:
  void SetUp() override {
    directory = empty_test_folder();
    bus = std::make_unique<private_bus>(directory.string());
    ASSERT_FALSE(bus->address().empty()) << "dbus-daemon did not start";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->address().c_str(), 1);
  }

  void start_logind() {
    ASSERT_TRUE(start_stand_in_logind(*bus, log())) << "the stand-in did not take its name";
    ASSERT_EQ(lines_of_file(log()), lines{"ready"});
  }

  std::string log() const { return (directory / "logind.log").string(); }

  fs::path directory;
  std::unique_ptr<private_bus> bus;
};

TEST_F(logind_requests, the_write_lock_blocks_sleep_and_idle_until_released) {
  start_logind();
  {
    platform::sleep_inhibitor awake("volmobld", "Writing a boot diskette");
    EXPECT_TRUE(awake.holds());
    ASSERT_TRUE(wait_for_lines(log(), 2));
    EXPECT_EQ(lines_of_file(log()),
              (lines{"ready", "inhibit sleep:idle|volmobld|Writing a boot diskette|block"}));
    EXPECT_FALSE(stand_in_logind_saw_release(*bus)) << "released while held";
  }
  ASSERT_TRUE(wait_for_lines(log(), 3));
  EXPECT_EQ(lines_of_file(log()).back(), "released");
}

// No logind on the bus, or no bus at all: nothing is held, nothing fails.
TEST_F(logind_requests, without_logind_nothing_is_held) {
  EXPECT_FALSE(platform::sleep_inhibitor("volmobld", "Writing a boot diskette").holds());
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (directory / "no-bus").string()).c_str(), 1);
  EXPECT_FALSE(platform::sleep_inhibitor("volmobld", "Writing a boot diskette").holds());
}

// The default machine's restart: logind is asked, interactively, so that its
// policy may ask the user; nothing is recorded instead.
TEST_F(logind_requests, a_restart_of_a_system_machine_asks_logind_interactively) {
  start_logind();
  temporary_prefix prefix;
  platform::machine::make_current(
      prefix.load("[system]\nfamily = 9x\nrestart = system\n\n[drives]\nC = fixed:c\n"));
  EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT, 0));
  EXPECT_EQ(lines_of_file(log()), (lines{"ready", "reboot interactive=True"}));
  EXPECT_FALSE(fs::exists(prefix.host("restart.log")));
}

} // namespace
