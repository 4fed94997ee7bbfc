// The command line as the program reads it, through the real init chain
// (no display needed: the toolkit is initialised without connecting).
#include "builder/command_switches.h"
#include "app/vmo_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct switch_case {
  std::vector<std::string> arguments; // after the program path
  bool under_install;
  bool uninstall;
  bool reboot;
};

void PrintTo(const switch_case& c, std::ostream* out) {
  *out << "{";
  for (const std::string& argument : c.arguments)
    *out << " \"" << argument << "\"";
  *out << " }";
}

class command_switches : public testing::TestWithParam<switch_case> {};

TEST_P(command_switches, SetTheRequestsOfInit) {
  const switch_case& c = GetParam();
  std::vector<std::string> storage = {"volmobld"};
  storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : storage)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(storage.size());

  auto application = std::make_unique<vmo_app>();
  application->init(argc, argv.data(), false);

  EXPECT_EQ(application->under_install_flag, c.under_install);
  EXPECT_EQ(application->uninstall_requested, c.uninstall);
  EXPECT_EQ(application->reboot_requested, c.reboot);
}

const switch_case switch_cases[] = {
    {{}, false, false, false},
    {{"-uninstall"}, false, true, false},
    {{"-UNINSTALL"}, false, true, false},
    {{"-UnInStAlL"}, false, true, false},
    {{"-reboot"}, false, false, true},
    {{"-REBOOT"}, false, false, true},
    // The first of the two decides; the other is not looked at.
    {{"-reboot", "-uninstall"}, false, false, true},
    {{"-Uninstall", "-REBOOT"}, false, true, false},
    {{"-reboot", "-reboot", "-uninstall"}, false, false, true},
    // "under_install" anywhere, combined with either switch.
    {{"under_install"}, true, false, false},
    {{"UNDER_INSTALL"}, true, false, false},
    {{"-uninstall", "x", "Under_Install"}, true, true, false},
    {{"under_install", "-reboot"}, true, false, true},
    {{"-reboot", "under_install", "-uninstall"}, true, false, true},
    // Whole arguments only; unknown ones are skipped.
    {{"--uninstall", "/uninstall", "uninstall", "-uninstal", "-uninstallx", "-reboot=1",
      "under-install", "-under_install", "under_install "},
     false,
     false,
     false},
    {{"-help", "C:\\x", "", "-reboot"}, false, false, true},
    // The toolkit takes its own options out first: "-uninstall" is the
    // display name here.
    {{"-display", "-uninstall", "-reboot"}, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Table, command_switches, testing::ValuesIn(switch_cases));

// Only A to Z fold: bytes of other letters are compared as they are.
TEST(same_switch, FoldsOnlyTheLettersAToZ) {
  EXPECT_TRUE(same_switch("-REBOOT", "-reboot"));
  EXPECT_FALSE(same_switch("-reboot\xc3\xa9", "-REBOOT\xc3\x89"));
  EXPECT_TRUE(same_switch("-reboot\xc3\xa9", "-REBOOT\xc3\xa9"));
  EXPECT_FALSE(same_switch("-r\xe9", "-R\xc9")); // Latin-1 letters are not folded
  EXPECT_FALSE(same_switch("@", "`"));           // neighbours of A and a differ by 32 too
  EXPECT_FALSE(same_switch("[", "{"));
}

} // namespace
