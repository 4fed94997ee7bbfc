// What the command line said on stderr, kept to be shown again in a box.
#ifndef APP_STDERR_COPY_H
#define APP_STDERR_COPY_H

#include <string>

// Everything written to stderr while it lives still goes there, and is kept.
class stderr_copy {
public:
  stderr_copy();
  ~stderr_copy();
  stderr_copy(const stderr_copy&) = delete;
  stderr_copy& operator=(const stderr_copy&) = delete;

  // Stops copying; what was written.
  std::string finish();

private:
  int saved = -1;
  int kept = -1;
};

#endif
