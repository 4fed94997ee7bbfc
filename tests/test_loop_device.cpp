#include "test_loop_device.h"

#include "shell_command.h"

#include <unistd.h>

bool test_loop_device::attach(const std::string& image, bool read_only) {
  detach();
  command_result loop = run_command(std::string("losetup ") + (read_only ? "-r " : "") +
                                    "--find --show " + shell_quoted(image) + " 2>&1");
  if (loop.status != 0) {
    why_not_ = geteuid() != 0 ? "loop devices need root"
                              : "this computer makes no loop devices: " + loop.output;
    return false;
  }
  node_ = loop.output.substr(0, loop.output.find('\n'));
  why_not_.clear();
  return true;
}

void test_loop_device::detach() {
  if (node_.empty())
    return;
  run_command("losetup -d " + shell_quoted(node_) + " >/dev/null 2>&1");
  node_.clear();
}

bool test_loop_device::take_new_size() {
  return run_command("losetup --set-capacity " + shell_quoted(node_) + " >/dev/null 2>&1").status ==
         0;
}
