// The program as a user starts it speaks German whatever the locale: its
// window carries the German title under an English locale too, the English
// one only when English is asked for by the switch or the variable, also
// when started from a directory where a catalogue that does not load, ICU
// data of garbage and a payload of somebody else's lie. Each copy is ended
// by its own process id.
#include "recording_machine.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// Whether a variable of the environment decides about the language in
// some program or other.
bool names_a_language(const std::string& variable) {
  for (const char* name : {"LANG=", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE=", "VOLMOBLD_LANGUAGE="})
    if (variable.rfind(name, 0) == 0)
      return true;
  return false;
}

// The program with these language variables (blank-separated) and
// arguments, in the working directory.
pid_t start_program(const std::string& variables, const std::vector<std::string>& arguments,
                    const std::string& working_directory) {
  require_recording_machine();
  std::vector<std::string> environment;
  for (char** at = environ; *at != nullptr; ++at)
    if (!names_a_language(*at))
      environment.push_back(*at);
  std::istringstream asked(variables);
  for (std::string variable; asked >> variable;)
    environment.push_back(variable);
  std::vector<char*> envp;
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> texts = {VOLMOBLD_PATH};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts)
    argv.push_back(text.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
  std::string log = std::string(std::getenv("HOME")) + "/program.log";
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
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

TEST(program_language, the_window_title_is_german_unless_english_is_asked_for) {
  // Held for the whole test: an X server without -noreset resets whenever
  // its last client leaves, and a program starting during a reset finds no
  // display.
  Display* held = XOpenDisplay(nullptr);
  ASSERT_NE(held, nullptr);
  make_recording_default_machine();
  const std::filesystem::path home = std::getenv("HOME");
  const std::filesystem::path planted = home / "planted";
  std::filesystem::create_directories(planted);
  for (const char* name : {"volmobld.msg", "icudt18l.dat", "volmobld.dat"})
    std::ofstream(planted / name) << "not what the program carries";
  const char* const german = "Volumora Diskette Erstellen\n";
  const char* const english = "Create Volumora Diskette\n";
  const struct {
    const char* variables;
    std::vector<std::string> arguments;
    std::filesystem::path working_directory;
    const char* title;
  } cases[] = {
      {"LANG=en_US.UTF-8", {}, home, german},
      {"LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 LANGUAGE=en", {}, home, german},
      {"LANG=de_DE.UTF-8", {}, home, german},
      {"LANG=C", {}, home, german},
      {"LANG=C VOLMOBLD_LANGUAGE=en", {}, home, english},
      {"LANG=de_DE.UTF-8", {"--language=en"}, home, english},
      {"LANG=C", {"x", "--language", "en"}, home, english},
      {"LANG=en_US.UTF-8 VOLMOBLD_LANGUAGE=en", {"--language=de"}, home, german},
      {"LANG=en_US.UTF-8", {}, planted, german},
      {"LANG=C VOLMOBLD_LANGUAGE=en", {}, planted, english},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variables) + " " + ::testing::PrintToString(c.arguments) + " in " +
                 c.working_directory.string());
    pid_t program = start_program(c.variables, c.arguments, c.working_directory.string());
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
