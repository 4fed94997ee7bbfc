#include "timed_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

// Time and peak are the probe's (fork to reaping), CPU time is user and
// system of the probe and its child.
run_result timed_run(const char* probe, const std::vector<std::string>& arguments) {
  static const std::string probe_result =
      (fs::temp_directory_path() / ("bench.probe." + std::to_string(getpid()))).string();
  std::vector<char*> argv = {const_cast<char*>(probe), const_cast<char*>(probe_result.c_str())};
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  run_result result;
  pid_t child = 0;
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return result;
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  long long nanoseconds = 0;
  std::ifstream(probe_result) >> result.peak_kilobytes >> nanoseconds;
  fs::remove(probe_result);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    result.seconds = nanoseconds / 1e9;
  result.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return result;
}

bool shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

spread spread_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

void print_times(const char* what, const std::vector<double>& values) {
  spread s = spread_of(values);
  printf("%-30s min %.1f ms  median %.1f ms  max %.1f ms\n", what, s.min * 1e3, s.median * 1e3,
         s.max * 1e3);
}

void print_ratio(const char* what, const std::vector<double>& values, double goal) {
  spread s = spread_of(values);
  printf("%-30s min %.2f  median %.2f  max %.2f (goal <= %.1f)\n", what, s.min, s.median, s.max,
         goal);
}
