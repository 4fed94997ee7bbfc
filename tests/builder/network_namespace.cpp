#include "network_namespace.h"

#include "shell_command.h"

#include <cstdlib>
#include <unistd.h>

namespace {

bool ip(const std::string& arguments) {
  return std::system(("ip " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

network_namespace::network_namespace() {
  const std::string name = "volmobld-test-" + std::to_string(getpid());
  if (!ip("netns add " + name)) {
    why_not_ = "no network namespace can be made here ('ip netns add' needs root)";
    return;
  }
  name_ = name;
  const std::string in = "-n " + name + " ";
  const bool made = ip(in + "link add " + bridge + " type bridge") &&
                    ip(in + "addr add " + server_address + "/24 dev " + bridge) &&
                    ip(in + "tuntap add dev " + tap + " mode tap") &&
                    ip(in + "link set " + tap + " master " + bridge) &&
                    ip(in + "link set " + bridge + " up") && ip(in + "link set " + tap + " up");
  if (!made)
    why_not_ = "no tap device can be made in a network namespace here (no /dev/net/tun?)";
}

network_namespace::~network_namespace() {
  if (!name_.empty())
    ip("netns del " + name_);
}

std::vector<std::string> network_namespace::launcher() const {
  return {"ip", "netns", "exec", name_};
}
