// "volmobld -uninstall" as a user meets it: the program inside its own
// program directory on a temporary machine with an installation footprint,
// its message boxes answered with xdotool on an X server of the test's own;
// then registry.reg and the tree, and after volmobld-restart the tree again.
#include "desktop_session.h"
#include "temporary_machine.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char box_title[] = "Volumora"; // caption entry 785

std::set<unsigned long> visible_boxes() {
  std::istringstream ids(
      output_of(std::string("xdotool search --onlyvisible --name '^") + box_title + "$'"));
  std::set<unsigned long> windows;
  for (unsigned long id; ids >> id;)
    windows.insert(id);
  return windows;
}

// Every file below a directory with its content, for before/after checks.
std::map<std::string, std::string> tree_of(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string name = entry.path().string().substr(root.size());
    if (entry.is_directory()) {
      tree[name + "/"] = "";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      tree[name] = content.str();
    }
  }
  return tree;
}

class uninstall_run : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    setenv("VOLMOBLD_PREFIX", prefix.path().c_str(), 1);
    prefix.load(machine_ini("C = fixed:c\nZ = fixed:/\n"));
    prefix.make_directory("c/WINDOWS");
    prefix.put("c/WINDOWS/win.ini", "[windows]\r\n");
    prefix.put("c/Desktop/Volumora.lnk", "shortcut");
    prefix.put("c/Desktop/Other.lnk", "not ours");
    prefix.put("c/keep.txt", "not ours");
    prefix.put("c/Programme/Volumora/readme.txt", "readme");
    prefix.put("c/Programme/Volumora/uninstall.ico", "icon");
    prefix.put("c/Volumora Daten/Projekt Ärger.txt", "data");
    fs::copy_file(VOLMOBLD_PATH, program());
    // The program's windows come from the module beside it.
    fs::copy_file(WINDOW_MODULE_PATH, prefix.host("c/Programme/Volumora/volmobld-window.so"));
  }

  void TearDown() override {
    if (program_pid > 0) {
      kill(program_pid, SIGKILL);
      waitpid(program_pid, nullptr, 0);
    }
  }

  std::string program() const { return prefix.host("c/Programme/Volumora/volmobld.exe"); }

  void write_registry(const std::string& program_dir) {
    std::string escaped;
    for (char c : program_dir)
      escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    prefix.put("registry.reg",
               "REGEDIT4\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
               "Volumora]\n\"ProgramDir\"=\"" +
                   escaped +
                   "\"\n\"WorkingDir\"=\"C:\\\\Volumora Daten\"\n\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TESSAROM\\AUTORUN]\n"
                   "\"730915\"=\"x\"\n\"other\"=dword:00000001\n\n");
  }

  // Runs the program from its own directory and answers each box that
  // turns up with the next key; the number of boxes answered.
  int run_answering(const std::vector<std::string>& keys) {
    require_recording_machine();
    std::string directory = prefix.host("c/Programme/Volumora");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    char* argv[] = {const_cast<char*>("./volmobld.exe"), const_cast<char*>("-uninstall"), nullptr};
    EXPECT_EQ(posix_spawn(&program_pid, "./volmobld.exe", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int answered = 0;
    std::set<unsigned long> seen;
    for (const std::string& key : keys) {
      unsigned long box = 0;
      bool found = poll_until([&] {
        for (unsigned long window : visible_boxes())
          if (!seen.count(window))
            box = window;
        return box != 0 || has_ended();
      });
      if (!found || box == 0)
        break;
      seen.insert(box);
      output_of("xdotool windowfocus --sync " + std::to_string(box) + " key " + key);
      ++answered;
    }
    return answered;
  }

  bool has_ended() {
    if (program_pid <= 0)
      return true;
    int status = 0;
    if (waitpid(program_pid, &status, WNOHANG) != program_pid)
      return false;
    exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    program_pid = 0;
    return true;
  }

  int exit_code() {
    poll_until([&] { return has_ended(); });
    return exit_status;
  }

  std::string restart_machine() {
    return output_of("VOLMOBLD_LANGUAGE=en " + std::string(RESTART_PATH) + " 2>&1");
  }

  desktop_session session;
  temporary_prefix prefix;
  pid_t program_pid = 0;
  int exit_status = -1;
};

TEST_F(uninstall_run, no_to_the_first_question_changes_nothing) {
  write_registry("C:\\Programme\\Volumora");
  auto before = tree_of(prefix.path());
  EXPECT_EQ(run_answering({"alt+n"}), 1);
  EXPECT_EQ(exit_code(), 0);
  EXPECT_EQ(tree_of(prefix.path()), before);
}

// Nothing installed: the question 1016 comes first all the same. No ends
// the flow; yes finds no uninstall entry and gets the box 1017, which only
// OK closes (a question there would wait for ever).
TEST_F(uninstall_run, without_an_installation_asks_first_and_then_says_not_uninstalled) {
  auto before = tree_of(prefix.path());
  const struct {
    std::vector<std::string> keys;
    int boxes;
  } answers[] = {
      {{"alt+n"}, 1},
      {{"alt+j", "alt+k"}, 2},
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.keys.front());
    EXPECT_EQ(run_answering(answer.keys), answer.boxes);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_EQ(tree_of(prefix.path()), before);
  }
}

TEST_F(uninstall_run, removes_the_footprint_and_the_restart_completes_it) {
  write_registry("C:\\Programme\\Volumora");
  // 1016 yes, 1018 OK, then 712 (the program's own file waits for the restart) no.
  EXPECT_EQ(run_answering({"alt+j", "alt+k", "alt+n", "alt+n"}), 3);
  EXPECT_EQ(exit_code(), 0);

  std::string registry = prefix.content("registry.reg");
  EXPECT_EQ(registry.find("Uninstall\\Volumora]"), std::string::npos) << registry;
  EXPECT_EQ(registry.find("730915"), std::string::npos) << registry;
  EXPECT_NE(registry.find("\"other\"=dword:00000001"), std::string::npos) << registry;
  EXPECT_NE(registry.find("PendingFileRenameOperations"), std::string::npos) << registry;
  EXPECT_FALSE(fs::exists(prefix.host("c/Desktop/Volumora.lnk")));
  EXPECT_FALSE(fs::exists(prefix.host("c/Volumora Daten")));
  EXPECT_FALSE(fs::exists(prefix.host("c/Programme/Volumora/readme.txt")));
  EXPECT_TRUE(fs::exists(program()));

  std::string said = restart_machine();
  EXPECT_NE(said.find("delete C:\\Programme\\Volumora\\volmobld.exe"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(prefix.host("c/Programme")));
  EXPECT_EQ(prefix.content("registry.reg").find("PendingFileRenameOperations"), std::string::npos);
  EXPECT_EQ(prefix.content("c/keep.txt"), "not ours");
  EXPECT_EQ(prefix.content("c/Desktop/Other.lnk"), "not ours");
  EXPECT_EQ(prefix.content("c/WINDOWS/win.ini"), "[windows]\r\n");
  EXPECT_EQ(restart_machine(), "nothing pending\n");
}

TEST_F(uninstall_run, yes_to_the_restart_question_requests_one_restart) {
  write_registry("C:\\Programme\\Volumora");
  // 1016 yes, 1018 OK, 712 yes: the machine records the request.
  EXPECT_EQ(run_answering({"alt+j", "alt+k", "alt+j"}), 3);
  EXPECT_EQ(exit_code(), 0);
  std::string log = fs::exists(prefix.host("restart.log")) ? prefix.content("restart.log") : "";
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

class hostile_program_dir : public uninstall_run,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(hostile_program_dir, deletes_nothing_and_says_so) {
  write_registry(GetParam());
  auto before = tree_of(prefix.path());
  // 1016 yes, then 1017 OK.
  EXPECT_EQ(run_answering({"alt+j", "alt+k", "alt+k"}), 2);
  EXPECT_EQ(exit_code(), 0);
  EXPECT_EQ(tree_of(prefix.path()), before);
}

INSTANTIATE_TEST_SUITE_P(paths, hostile_program_dir,
                         ::testing::Values("C:\\", "C:\\WINDOWS", "Z:\\"));

} // namespace
