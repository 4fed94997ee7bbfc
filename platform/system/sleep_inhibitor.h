// Keeps the computer awake while a slow write runs: a systemd-logind
// inhibitor lock, held as long as the object lives. Without logind (no system
// bus, no logind on it, a refusal) it holds nothing and says nothing.
#ifndef PLATFORM_SYSTEM_SLEEP_INHIBITOR_H
#define PLATFORM_SYSTEM_SLEEP_INHIBITOR_H

#include <string>

namespace platform {

class sleep_inhibitor {
public:
  // Blocks sleep and idle for who, giving why to the user who asks logind.
  sleep_inhibitor(const std::string& who, const std::string& why);
  ~sleep_inhibitor();
  sleep_inhibitor(const sleep_inhibitor&) = delete;
  sleep_inhibitor& operator=(const sleep_inhibitor&) = delete;

  bool holds() const { return lock >= 0; }

private:
  int lock = -1; // logind releases the lock when its last copy is closed
};

} // namespace platform

#endif
