// A build from the terminal keeps the computer awake while it writes to a
// device, and only then: the requests go to a stand-in for systemd-logind on
// a bus of the test's own (these computers have no logind, and no test may
// ask the real one). A loop device stands in for a floppy drive.
#include "private_bus.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"
#include "test_loop_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

const std::string held = "inhibit sleep:idle|volmobld|Writing a boot diskette|block";

struct backing_case {
  const char* name;
  bool device;        // a loop device over the image, else the image itself
  lines logind_heard; // after "ready"
};

void PrintTo(const backing_case& c, std::ostream* out) {
  *out << c.name;
}

class sleep_lock : public ::testing::TestWithParam<backing_case> {
protected:
  void SetUp() override {
    root = empty_test_folder();
    make_recording_default_machine();
    image = (root / "diskette.img").string();
    ASSERT_EQ(run_command("mkfs.fat -C -F 12 " + shell_quoted(image) + " 1440 >/dev/null").status,
              0);
    floppy = image;
    if (GetParam().device) {
      ATTACH_OR_SKIP(loop, image);
      floppy = loop.node();
    }
    bus = std::make_unique<private_bus>(root.string());
    ASSERT_FALSE(bus->address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(start_stand_in_logind(*bus, log())) << "the stand-in did not take its name";
  }

  void TearDown() override { bus.reset(); }

  std::string log() const { return (root / "logind.log").string(); }

  fs::path root;
  test_loop_device loop;
  std::string image, floppy;
  std::unique_ptr<private_bus> bus;
};

TEST_P(sleep_lock, is_held_while_a_build_writes_to_a_device) {
  require_recording_machine();
  command_result build = run_command(
      "env -u DISPLAY DBUS_SYSTEM_BUS_ADDRESS=" + shell_quoted(bus->address()) + " " +
      shell_quoted(VOLMOBLD_PATH) + " --build --quiet --floppy " + shell_quoted(floppy) + " 2>&1");
  ASSERT_EQ(build.status, 0) << build.output;
  lines heard = {"ready"};
  heard.insert(heard.end(), GetParam().logind_heard.begin(), GetParam().logind_heard.end());
  ASSERT_TRUE(wait_for_lines(log(), heard.size())) << "heard only what the log holds";
  // Every request of the finished build reached the stand-in before this
  // mark; one too many stands before it.
  ASSERT_TRUE(mark_stand_in_logind(*bus, "after the build"));
  heard.push_back("mark after the build");
  ASSERT_TRUE(wait_for_lines(log(), heard.size()));
  EXPECT_EQ(lines_of_file(log()), heard);
  EXPECT_EQ(run_command("fsck.fat -n " + shell_quoted(floppy) + " >/dev/null").status, 0);
}

INSTANTIATE_TEST_SUITE_P(backings, sleep_lock,
                         ::testing::Values(backing_case{"device", true, {held, "released"}},
                                           backing_case{"image", false, {}}),
                         [](const ::testing::TestParamInfo<backing_case>& info) {
                           return info.param.name;
                         });

} // namespace
