// The program as a user starts it speaks the locale's language: its window
// carries the English title under an English locale, the German one under
// every other locale, also when started from a directory where catalogues
// that do not load, ICU data of garbage and a payload of somebody else's
// lie. Each copy is ended by its own process id.
#include "recording_machine.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The program under the locale, in the working directory.
pid_t start_program(const std::string& lang, const std::string& working_directory) {
  require_recording_machine();
  std::vector<std::string> environment;
  for (char** at = environ; *at != nullptr; ++at) {
    std::string variable = *at;
    if (variable.rfind("LANG=", 0) != 0 && variable.rfind("LC_ALL=", 0) != 0 &&
        variable.rfind("LC_MESSAGES=", 0) != 0)
      environment.push_back(variable);
  }
  environment.push_back("LANG=" + lang);
  std::vector<char*> envp;
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = VOLMOBLD_PATH;
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
  std::string log = std::string(std::getenv("HOME")) + "/program.log";
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string visible_builder_window() {
  std::string ids = output_of("xdotool search --onlyvisible --classname '^volmobld$' 2>/dev/null");
  return ids.substr(0, ids.find('\n'));
}

// The title of the program's window, polled every 10 ms for up to 15 s. A
// window that goes away between the search and the question is skipped.
std::string window_title() {
  for (auto waited = 0ms; waited < 15s; waited += 10ms) {
    std::string id = visible_builder_window();
    std::string title = id.empty() ? "" : output_of("xdotool getwindowname " + id + " 2>/dev/null");
    if (!title.empty())
      return title;
    std::this_thread::sleep_for(10ms);
  }
  return "";
}

// The X server lets a dead program's windows go a moment after its end.
void wait_until_no_window() {
  for (auto waited = 0ms; waited < 15s && !visible_builder_window().empty(); waited += 10ms)
    std::this_thread::sleep_for(10ms);
}

TEST(program_language, the_window_title_follows_the_locale) {
  // Held for the whole test: an X server without -noreset resets whenever
  // its last client leaves, and a program starting during a reset finds no
  // display.
  Display* held = XOpenDisplay(nullptr);
  ASSERT_NE(held, nullptr);
  make_recording_default_machine();
  const std::filesystem::path home = std::getenv("HOME");
  const std::filesystem::path planted = home / "planted";
  std::filesystem::create_directories(planted);
  for (const char* name : {"volmobld.msg", "volmobld.en.msg", "icudt18l.dat", "volmobld.dat"})
    std::ofstream(planted / name) << "not what the program carries";
  const struct {
    const char* lang;
    std::filesystem::path working_directory;
    const char* title;
  } cases[] = {
      {"en_US.UTF-8", home, "Create Volumora Diskette\n"},
      {"de_DE.UTF-8", home, "Volumora Diskette Erstellen\n"},
      {"C", home, "Volumora Diskette Erstellen\n"},
      {"en_US.UTF-8", planted, "Create Volumora Diskette\n"},
      {"C", planted, "Volumora Diskette Erstellen\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " in " + c.working_directory.string());
    pid_t program = start_program(c.lang, c.working_directory.string());
    ASSERT_GT(program, 0);
    EXPECT_EQ(window_title(), c.title);
    kill(program, SIGTERM);
    int status = 0;
    waitpid(program, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "ended by itself with " << WEXITSTATUS(status) << ": "
                                     << output_of("cat \"$HOME/program.log\"");
    wait_until_no_window();
  }
  XCloseDisplay(held);
}

} // namespace
