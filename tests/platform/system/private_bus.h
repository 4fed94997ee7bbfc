// A D-Bus message bus of a test's own (dbus-daemon with a configuration
// written by the test) and the services put on it, each started and ended by
// its process id. Programs reach it through DBUS_SYSTEM_BUS_ADDRESS.
#ifndef TESTS_PLATFORM_SYSTEM_PRIVATE_BUS_H
#define TESTS_PLATFORM_SYSTEM_PRIVATE_BUS_H

#include <string>
#include <vector>

#include <sys/types.h>

class private_bus {
public:
  // Starts dbus-daemon with its configuration in directory; address() is
  // empty when it did not come up.
  explicit private_bus(const std::string& directory);
  ~private_bus();
  private_bus(const private_bus&) = delete;
  private_bus& operator=(const private_bus&) = delete;

  const std::string& address() const { return address_; }

  // Starts a program with the bus as its system bus; its id, 0 on failure.
  pid_t start(const std::vector<std::string>& argv);

  // Ends one started program by its id.
  void stop(pid_t pid);

private:
  std::string socket_folder;
  std::string address_;
  std::vector<pid_t> started;
};

// Starts the stand-in for systemd-logind on bus; it writes every request it
// answers to log, one line each, after a first line "ready" once it holds
// logind's name. True when it got that far within 15 s. answer: how a
// restart is answered ("now", "after:SECONDS", "dismissed").
bool start_stand_in_logind(private_bus& bus, const std::string& log,
                           const std::string& answer = "now");

// Has the stand-in logind on bus note "mark TEXT" after the requests that
// reached it before; true when the call went through.
bool mark_stand_in_logind(const private_bus& bus, const std::string& text);

// Whether the stand-in logind sees every lock it handed out released, at
// this moment.
bool stand_in_logind_saw_release(const private_bus& bus);

// The same for a stand-in of udisksd that knows the block device and answers
// its opening as answer says ("after:SECONDS", "dismissed").
bool start_stand_in_udisks(private_bus& bus, const std::string& log, const std::string& device,
                           const std::string& answer);

// Lines of a text file; none when it does not exist.
std::vector<std::string> lines_of_file(const std::string& path);

// Waits up to 15 s until the file has at least count lines; whether it has.
bool wait_for_lines(const std::string& path, size_t count);

#endif
