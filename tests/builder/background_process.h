// A server a test runs beside an emulator (dnsmasq, an HTTP server): started
// with its output in a file, ended by its own process id when the test is.
#ifndef TESTS_BUILDER_BACKGROUND_PROCESS_H
#define TESTS_BUILDER_BACKGROUND_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

class background_process {
public:
  // Runs arguments (found on PATH), standard output and error to log.
  background_process(const std::vector<std::string>& arguments, const std::string& log);
  ~background_process();
  background_process(const background_process&) = delete;
  background_process& operator=(const background_process&) = delete;

  bool started() const { return pid_ > 0; }
  // What it wrote so far.
  std::string log() const;
  // Waits up to seconds until its log holds text; false when it ended or
  // the time ran out.
  bool wait_for_log(const std::string& text, int seconds);

private:
  pid_t pid_ = -1;
  std::string log_;
};

#endif
