// A process killed at a random moment while it rewrites registry.reg
// leaves the old or the new file, never a mix: every file it leaves reads,
// and its values are those of one moment.
#include "platform/win32.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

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

pid_t start_writer(const std::string& prefix) {
  std::string variable = "VOLMOBLD_PREFIX=" + prefix;
  std::vector<char*> environment;
  for (char** at = environ; *at != nullptr; ++at)
    if (std::string(*at).rfind("VOLMOBLD_PREFIX=", 0) != 0)
      environment.push_back(*at);
  environment.push_back(variable.data());
  environment.push_back(nullptr);
  char* argv[] = {const_cast<char*>(WRITER_PATH), nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, WRITER_PATH, nullptr, nullptr, argv, environment.data()) == 0 ? pid : -1;
}

TEST(registry_crash, killed_rewrites_leave_a_whole_registry) {
  temporary_prefix prefix;
  platform::machine::make_current(prefix.load(machine_ini("C = fixed:c\n")));
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay_us(0, 30000);
  DWORD last_counter = 0;
  for (int round = 0; round < 40; ++round) {
    pid_t writer = start_writer(prefix.path());
    ASSERT_GT(writer, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    HKEY key = nullptr;
    LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Crash", 0, KEY_READ, &key);
    ASSERT_NE(opened, ERROR_BADDB) << "round " << round << ":\n" << prefix.content("registry.reg");
    if (opened == ERROR_FILE_NOT_FOUND)
      continue; // killed before its first change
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
  EXPECT_GT(last_counter, 0u) << "the writer never got to change anything";
}

} // namespace
