// volmobld-restart on machines of the test's own: what each family's start
// does with the operations deferred to it, and nothing else.
#include "shell_command.h"
#include "temporary_machine.h"

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string run_restart(const temporary_prefix& prefix) {
  return output_of("VOLMOBLD_LANGUAGE=en VOLMOBLD_PREFIX=" + shell_quoted(prefix.path()) +
                   " " RESTART_PATH " 2>&1");
}

TEST(restart_machine, nine_x_carries_out_the_rename_section_and_keeps_a_backup) {
  temporary_prefix prefix;
  platform::machine::make_current(prefix.load(machine_ini("C = fixed:c\n", "9x")));
  prefix.put("c/Programme/Volumora/volmobld.exe", "program");
  prefix.put("c/Programme/Volumora/.profile", "stays, so the directory does too");
  prefix.put("c/Programme/Other/new.txt", "new");
  prefix.put("c/Programme/Other/old.txt", "old");
  prefix.put("c/keep.txt", "not listed under [Rename]");
  const std::string wininit = "[boot]\r\nNUL=C:\\keep.txt\r\n[rename]\r\n"
                              "NUL=C:\\PROGRA~1\\Volumora\\volmobld.exe\r\n"
                              "DIRNUL=C:\\PROGRA~1\\Volumora\r\n"
                              "C:\\PROGRA~1\\Other\\old.txt=C:\\PROGRA~1\\Other\\new.txt\r\n";
  prefix.put("c/WINDOWS/WININIT.INI", wininit);

  std::string said = run_restart(prefix);
  EXPECT_NE(said.find("delete C:\\PROGRA~1\\Volumora\\volmobld.exe\n"), std::string::npos) << said;
  EXPECT_NE(said.find("could not remove directory C:\\PROGRA~1\\Volumora"), std::string::npos)
      << said;
  EXPECT_FALSE(fs::exists(prefix.host("c/Programme/Volumora/volmobld.exe")));
  EXPECT_TRUE(fs::exists(prefix.host("c/Programme/Volumora/.profile")));
  EXPECT_EQ(prefix.content("c/Programme/Other/old.txt"), "new");
  EXPECT_FALSE(fs::exists(prefix.host("c/Programme/Other/new.txt")));
  EXPECT_EQ(prefix.content("c/keep.txt"), "not listed under [Rename]");
  EXPECT_FALSE(fs::exists(prefix.host("c/WINDOWS/WININIT.INI")));
  EXPECT_EQ(prefix.content("c/WINDOWS/WININIT.BAK"), wininit);
  EXPECT_EQ(run_restart(prefix), "nothing pending\n");
}

TEST(restart_machine, nt_carries_out_the_pending_operations_and_clears_them) {
  temporary_prefix prefix;
  platform::machine::make_current(prefix.load(machine_ini("C = fixed:c\n")));
  prefix.put("c/Ωdir/gone.txt", "deleted at the restart");
  prefix.put("c/a.txt", "moved over b");
  prefix.put("c/b.txt", "replaced");
  ASSERT_TRUE(MoveFileExW(u"C:\\Ωdir\\gone.txt", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExW(u"C:\\Ωdir", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt",
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  ASSERT_TRUE(fs::exists(prefix.host("c/Ωdir/gone.txt")));

  EXPECT_EQ(run_restart(prefix), "delete C:\\Ωdir\\gone.txt\n"
                                 "remove directory C:\\Ωdir\n"
                                 "move C:\\a.txt to C:\\b.txt\n");
  EXPECT_FALSE(fs::exists(prefix.host("c/Ωdir")));
  EXPECT_FALSE(fs::exists(prefix.host("c/a.txt")));
  EXPECT_EQ(prefix.content("c/b.txt"), "moved over b");
  EXPECT_EQ(prefix.content("registry.reg").find("PendingFileRenameOperations"), std::string::npos);
  EXPECT_EQ(run_restart(prefix), "nothing pending\n");
}

// As GNU programs answer: help and version on stdout with 0, a wrong
// argument on stderr with 2; none of them makes a machine.
TEST(restart_machine, answers_help_and_version_and_makes_no_machine) {
  const struct {
    const char* arguments;
    int status;
    const char* out_start;
    const char* err_start;
  } cases[] = {
      {"--help", 0, "Usage: volmobld-restart [--help | --version]\n", ""},
      {"--version", 0, "volmobld-restart 0.", ""},
      {"--now", 2, "",
       "volmobld-restart: unrecognized option '--now'\nTry 'volmobld-restart --help'"},
      {"later", 2, "", "volmobld-restart: extra operand 'later'\nTry"},
      {"", 0, "nothing pending\n", ""},
  };
  const fs::path prefix = fs::path(std::getenv("HOME")) / "no machine yet";
  fs::remove_all(prefix);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string command =
        "VOLMOBLD_LANGUAGE=en VOLMOBLD_PREFIX=" + shell_quoted(prefix.string()) +
        " " RESTART_PATH " " + c.arguments;
    command_result out = run_command(command + " 2>/dev/null");
    command_result err = run_command(command + " 2>&1 >/dev/null");
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.output.rfind(c.out_start, 0), 0u) << out.output;
    EXPECT_EQ(err.output.rfind(c.err_start, 0), 0u) << err.output;
    if (*c.err_start == '\0') {
      EXPECT_EQ(err.output, "");
    }
    EXPECT_FALSE(fs::exists(prefix)) << "a machine was made";
  }
}

} // namespace
