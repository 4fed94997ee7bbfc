// The program as a user starts it speaks the locale's language: its window
// carries the English title under an English locale, the German one under
// every other locale. Each copy is ended by its own process id.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::string output_of(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[256];
  while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
    output.append(buffer, got);
  pclose(pipe);
  return output;
}

// The program under the locale, in the test folder, which has no catalogue.
pid_t start_program(const std::string& lang) {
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
  pid_t pid = -1;
  posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data());
  return pid;
}

// The title of the program's window, polled every 10 ms for up to 15 s.
std::string window_title() {
  for (auto waited = 0ms; waited < 15s; waited += 10ms) {
    std::string id = output_of("xdotool search --onlyvisible --classname '^builder$' 2>/dev/null");
    if (!id.empty())
      return output_of("xdotool getwindowname " + id.substr(0, id.find('\n')));
    std::this_thread::sleep_for(10ms);
  }
  return "";
}

TEST(program_language, the_window_title_follows_the_locale) {
  const struct {
    const char* lang;
    const char* title;
  } cases[] = {
      {"en_US.UTF-8", "Create Volumora Diskette\n"},
      {"de_DE.UTF-8", "Volumora Diskette Erstellen\n"},
      {"C", "Volumora Diskette Erstellen\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    pid_t program = start_program(c.lang);
    ASSERT_GT(program, 0);
    EXPECT_EQ(window_title(), c.title);
    kill(program, SIGTERM);
    int status = 0;
    waitpid(program, &status, 0);
  }
}

} // namespace
