// Restart requests on machines of the test's own: recorded in restart.log,
// refused without the shutdown privilege, and never reaching a host that has
// no system bus to ask.
#include "temporary_machine.h"

#include "platform/host/host_calls.h"
#include "platform/win32.h"
#include "setup/system_restart.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string system_section(const std::string& family, const std::string& shutdown,
                           const std::string& restart) {
  return "[system]\nfamily = " + family + "\nshutdown = " + shutdown + "\nrestart = " + restart +
         "\n\n[drives]\nC = fixed:drive_c\n";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The token's privilege lives once per process: each case runs in_fresh_process.

struct restart_case {
  const char* name;
  const char* family;
  const char* shutdown;
  bool restarts;
  const char* logged; // the line's family and flags; null: nothing recorded
};

void PrintTo(const restart_case& c, std::ostream* out) {
  *out << c.name;
}

class restart_computer : public ::testing::TestWithParam<restart_case> {};

TEST_P(restart_computer, records_one_request_or_none) {
  const restart_case& c = GetParam();
  in_fresh_process([&](const temporary_prefix& prefix) {
    platform::machine::make_current(prefix.load(system_section(c.family, c.shutdown, "record")));
    EXPECT_EQ(restartComputer(), c.restarts);
    std::vector<std::string> lines = lines_of(prefix.content("restart.log"));
    if (!c.logged) {
      EXPECT_TRUE(lines.empty());
      return;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        lines[0],
        std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ " + std::string(c.logged))))
        << lines[0];
  });
}

// The 9x family has no privileges: it asks politely, the NT family forces.
INSTANTIATE_TEST_SUITE_P(
    families, restart_computer,
    ::testing::Values(restart_case{"nt", "nt", "allowed", true, "nt 0x00000006"},
                      restart_case{"nt_denied", "nt", "denied", false, nullptr},
                      restart_case{"win9x", "9x", "allowed", true, "9x 0x00000002"},
                      restart_case{"win9x_denied", "9x", "denied", true, "9x 0x00000002"}),
    [](const ::testing::TestParamInfo<restart_case>& info) { return info.param.name; });

TEST(restart_calls, privilege_denied_by_the_machine_is_no_failure_of_the_adjustment) {
  in_fresh_process([](const temporary_prefix& prefix) {
    platform::machine::make_current(prefix.load(system_section("nt", "denied", "record")));
    HANDLE token = nullptr;
    ASSERT_TRUE(
        OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
    TOKEN_PRIVILEGES privileges{};
    ASSERT_TRUE(LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid));
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ALL_ASSIGNED));
    EXPECT_FALSE(ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
    EXPECT_TRUE(CloseHandle(token));
  });
}

TEST(restart_calls, a_token_opened_only_for_query_cannot_adjust) {
  in_fresh_process([](const temporary_prefix& prefix) {
    platform::machine::make_current(prefix.load(system_section("nt", "allowed", "record")));
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    TOKEN_PRIVILEGES privileges{};
    ASSERT_TRUE(LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid));
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(ExitWindowsEx(EWX_REBOOT, 0));
    EXPECT_TRUE(prefix.content("restart.log").empty());
    EXPECT_FALSE(
        LookupPrivilegeValueA(nullptr, "SeBackupPrivilege", &privileges.Privileges[0].Luid));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_PRIVILEGE));
  });
}

// With restart = system the request goes to logind; where there is no system
// bus it fails, and nothing is recorded instead.
TEST(restart_calls, system_restart_without_a_system_bus_fails) {
  in_fresh_process([](const temporary_prefix& prefix) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + prefix.host("no-bus")).c_str(), 1);
    platform::machine::make_current(prefix.load(system_section("nt", "allowed", "system")));
    EXPECT_FALSE(restartComputer());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    EXPECT_TRUE(prefix.content("restart.log").empty());
  });
}

// A prefix the process may not write to: the request fails, not the program.
TEST(restart_calls, unwritable_log_fails_the_request) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root writes anywhere";
  in_fresh_process([](const temporary_prefix& prefix) {
    platform::machine::make_current(prefix.load(system_section("9x", "allowed", "record")));
    std::filesystem::permissions(prefix.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_FALSE(restartComputer());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  });
}

// The log's host calls fail as a full disk and a refused file do.
ssize_t disk_full_write(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

int refused_open(const char*, int, mode_t) {
  errno = EACCES;
  return -1;
}

TEST(restart_calls, a_request_that_cannot_be_recorded_fails) {
  in_fresh_process([](const temporary_prefix& prefix) {
    platform::machine::make_current(prefix.load(system_section("nt", "allowed", "record")));
    platform::host_call_table& host = platform::host_calls();
    host.write = disk_full_write;
    EXPECT_FALSE(restartComputer());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    host = platform::default_host_calls();
    host.open = refused_open;
    EXPECT_FALSE(restartComputer());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    host = platform::default_host_calls();
    EXPECT_TRUE(restartComputer());
    EXPECT_EQ(lines_of(prefix.content("restart.log")).size(), 1u);
  });
}

} // namespace
