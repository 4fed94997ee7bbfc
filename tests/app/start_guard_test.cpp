// The start helper of the tests starts nothing on a machine that would hand a
// restart request to the computer running the tests.
#include "desktop_session.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct machine_case {
  const char* name;
  std::optional<std::string> ini; // nothing: no machine.ini at all
  bool starts;
};

void PrintTo(const machine_case& c, std::ostream* out) {
  *out << c.name;
}

class start_guard : public ::testing::TestWithParam<machine_case> {
protected:
  void SetUp() override {
    prefix = empty_test_folder() / "prefix";
    fs::create_directories(prefix);
    setenv("VOLMOBLD_PREFIX", prefix.c_str(), 1);
    if (GetParam().ini)
      std::ofstream(prefix / "machine.ini") << *GetParam().ini;
  }

  fs::path prefix;
  desktop_session session;
};

TEST_P(start_guard, starts_only_on_a_machine_that_records_restarts) {
  const fs::path started = prefix / "started";
  const std::vector<std::string> touch = {"-c", "echo >\"$0\"", started.string()};
  if (GetParam().starts) {
    pid_t pid = session.start("/bin/sh", touch);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(session.exit_code_of(pid), 0);
    EXPECT_TRUE(fs::exists(started));
  } else {
    EXPECT_THROW(session.start("/bin/sh", touch), machine_would_restart_the_host);
    EXPECT_FALSE(fs::exists(started));
    EXPECT_FALSE(fs::exists(prefix / "restart.log"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    machines, start_guard,
    ::testing::Values(
        machine_case{"records", "[system]\nrestart = record\n[drives]\nC = fixed:/\n", true},
        machine_case{"records_in_capitals", "[System]\nRestart = RECORD ; log\n", true},
        machine_case{"no_machine_yet", std::nullopt, false},
        machine_case{"asks_logind", "[system]\nrestart = system\n[drives]\nC = fixed:/\n", false},
        machine_case{"no_restart_line", "[system]\nfamily = nt\n[drives]\nC = fixed:/\n", false},
        machine_case{"not_a_word_of_the_program", "[system]\nrestart = whenever\n", false},
        machine_case{"record_in_another_section", "[drives]\nrestart = record\n", false},
        machine_case{"record_in_a_comment_only", "[system]\n; restart = record\nrestart = system\n",
                     false}),
    [](const ::testing::TestParamInfo<machine_case>& info) { return info.param.name; });

// The default machine's own tests start the program where there is none yet;
// the helper for them refuses a prefix that has a machine.
TEST(default_machine_start, refuses_a_prefix_that_has_a_machine) {
  const fs::path prefix = empty_test_folder() / "prefix";
  fs::create_directories(prefix);
  setenv("VOLMOBLD_PREFIX", prefix.c_str(), 1);
  desktop_session session;
  const fs::path bus = prefix.string() + ".no-system-bus";
  pid_t pid = session.start_making_default_machine(
      "/bin/sh", {"-c", "echo \"$DBUS_SYSTEM_BUS_ADDRESS\" >\"$0\"", (prefix / "bus").string()});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(session.exit_code_of(pid), 0);
  std::ifstream said(prefix / "bus");
  std::string address;
  std::getline(said, address);
  EXPECT_EQ(address, "unix:path=" + bus.string()) << "a system bus nobody listens on";
  EXPECT_FALSE(fs::exists(bus));

  std::ofstream(prefix / "machine.ini") << "[system]\nrestart = record\n";
  EXPECT_THROW(session.start_making_default_machine("/bin/true"), machine_would_restart_the_host);
}

} // namespace
