// Whole processes timed the same way on both sides of a comparison, through
// the process probe, and the spread of a series of times or ratios.
#ifndef BENCH_TIMED_PROCESS_H
#define BENCH_TIMED_PROCESS_H

#include <string>
#include <vector>

struct run_result {
  double seconds = -1;    // negative when it failed
  double cpu_seconds = 0; // user and system: less shaken by a busy machine
  long peak_kilobytes = 0;
};

// Runs arguments to their end, output to /dev/null, through the process
// probe at probe (a child spawned straight from a large benchmark would count
// its parent's resident size as its own peak).
run_result timed_run(const char* probe, const std::vector<std::string>& arguments);

bool shell(const std::string& command);

struct spread {
  double min, median, max;
};

spread spread_of(std::vector<double> values);
void print_times(const char* what, const std::vector<double>& values);
void print_ratio(const char* what, const std::vector<double>& values, double goal);

#endif
