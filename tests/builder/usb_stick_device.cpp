#include "usb_stick_device.h"

#include "shell_command.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool succeeds(const std::string& command) {
  return run_command(command + " >/dev/null 2>&1").status == 0;
}

} // namespace

usb_stick_device::usb_stick_device(const std::string& image, const std::string& folder) {
  if (geteuid() != 0) {
    why_not_ = "a loop device and a udevd of the test's own need root";
    return;
  }
  if (!loop_.attach(image)) {
    why_not_ = loop_.why_not();
    return;
  }
  if (!start_udevd(folder)) {
    why_not_ = "no udevd of the test's own could start here";
    return;
  }
  succeeds("udevadm trigger --action=add --settle " + shell_quoted(node()));
}

bool usb_stick_device::start_udevd(const std::string& folder) {
  std::string rules = folder + "/udev-rules";
  std::filesystem::create_directories(rules);
  rules_ = rules + "/70-test-stick.rules";
  std::ofstream(rules_)
      << "KERNEL==\"" << node().substr(node().find_last_of('/') + 1)
      << "\", ENV{ID_BUS}=\"usb\", ENV{ID_VENDOR}=\"Kestrel\", ENV{ID_MODEL}=\"Flash_Disk\"\n";
  std::string script = "mount --bind " + shell_quoted(rules) +
                       " /etc/udev/rules.d && exec /lib/systemd/systemd-udevd";
  std::string log = folder + "/udevd.txt";
  std::vector<std::string> arguments = {"unshare", "--mount", "--propagation", "private",
                                        "sh",      "-c",      script};
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid;
  if (posix_spawnp(&pid, "unshare", &actions, nullptr, argv.data(), environ) == 0)
    udevd_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  for (int tries = 0; udevd_ > 0 && tries < 150; ++tries) {
    if (succeeds("udevadm control --ping"))
      return true;
    if (waitpid(udevd_, nullptr, WNOHANG) == udevd_) {
      udevd_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

usb_stick_device::~usb_stick_device() {
  const std::string detached = node();
  if (!detached.empty()) {
    // Without the rule, the event of the detach leaves udev nothing of a stick.
    if (udevd_ > 0) {
      std::filesystem::remove(rules_);
      succeeds("udevadm control --reload");
    }
    loop_.detach();
    if (udevd_ > 0)
      succeeds("udevadm trigger --action=change --settle " + shell_quoted(detached));
  }
  if (udevd_ > 0) {
    kill(udevd_, SIGTERM);
    waitpid(udevd_, nullptr, 0);
  }
}
