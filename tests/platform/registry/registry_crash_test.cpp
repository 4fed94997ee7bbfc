// A process killed at a random moment while it rewrites registry.reg
// leaves the old or the new file, never a mix: every file it leaves reads,
// and its values are those of one moment.
#include "platform/win32.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::string text_for(DWORD counter) {
  return std::string(counter % 97 * 13, 'x') + std::to_string(counter);
}

// The writer, once it has made its first change; -1 when it never does.
pid_t start_writer(const std::string& prefix) {
  std::string variable = "VOLMOBLD_PREFIX=" + prefix;
  std::vector<char*> environment;
  for (char** at = environ; *at != nullptr; ++at)
    if (std::string(*at).rfind("VOLMOBLD_PREFIX=", 0) != 0)
      environment.push_back(*at);
  environment.push_back(variable.data());
  environment.push_back(nullptr);
  char* argv[] = {const_cast<char*>(WRITER_PATH), nullptr};
  int ready[2];
  if (pipe(ready) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, WRITER_PATH, &actions, nullptr, argv, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  pollfd waiting{ready[0], POLLIN, 0};
  char sign = 0;
  bool changed = spawned == 0 && poll(&waiting, 1, 30000) > 0 && read(ready[0], &sign, 1) == 1;
  close(ready[0]);
  if (spawned == 0 && !changed) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return changed ? pid : -1;
}

TEST(registry_crash, killed_rewrites_leave_a_whole_registry) {
  temporary_prefix prefix;
  platform::machine::make_current(prefix.load(machine_ini("C = fixed:c\n")));
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay_us(0, 20000);
  DWORD last_counter = 0;
  for (int round = 0; round < 40; ++round) {
    pid_t writer = start_writer(prefix.path());
    ASSERT_GT(writer, 0) << "the writer made no change";
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    HKEY key = nullptr;
    LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Crash", 0, KEY_READ, &key);
    ASSERT_NE(opened, ERROR_BADDB) << "round " << round << ":\n" << prefix.content("registry.reg");
    ASSERT_EQ(opened, ERROR_SUCCESS);
    DWORD counter = 0;
    DWORD size = sizeof counter;
    if (RegQueryValueExA(key, "Counter", nullptr, nullptr, reinterpret_cast<BYTE*>(&counter),
                         &size) == ERROR_SUCCESS) {
      EXPECT_GE(counter, last_counter);
      last_counter = counter;
      char text[2048] = {};
      size = sizeof text;
      if (RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) ==
          ERROR_SUCCESS) {
        // Each text names the counter it was written for and is whole.
        std::string whole = text;
        DWORD written_for =
            static_cast<DWORD>(std::stoul(whole.substr(whole.find_last_of('x') + 1)));
        EXPECT_EQ(whole, text_for(written_for));
        EXPECT_LE(written_for, counter);
      }
    }
    RegCloseKey(key);
  }
}

} // namespace
