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
  attached_ = true;
  why_not_.clear();
  return true;
}

void test_loop_device::detach() {
  if (attached_)
    run_command("losetup -d " + shell_quoted(node_) + " >/dev/null 2>&1");
  attached_ = false;
  node_.clear();
}

bool test_loop_device::losetup(const std::string& arguments) {
  command_result done = run_command("losetup " + arguments + " 2>&1");
  why_not_ = done.status == 0 ? "" : done.output;
  return done.status == 0;
}

bool test_loop_device::take_out() {
  if (!attached_ || !losetup("-d " + shell_quoted(node_)))
    return false;
  attached_ = false;
  return true;
}

bool test_loop_device::put_in(const std::string& image) {
  if (node_.empty() || attached_)
    return false;
  attached_ = losetup(shell_quoted(node_) + " " + shell_quoted(image));
  return attached_;
}

bool test_loop_device::swap(const std::string& image) {
  return take_out() && put_in(image);
}

bool test_loop_device::take_new_size() {
  return run_command("losetup --set-capacity " + shell_quoted(node_) + " >/dev/null 2>&1").status ==
         0;
}
