// A network of the test's own for a real DHCP and TFTP server: a network
// namespace holding a bridge with an address and a tap device on it, which
// QEMU, started inside, joins. Nothing in it reaches the computer's own
// network. Needs root; removed when the test ends.
#ifndef TESTS_BUILDER_NETWORK_NAMESPACE_H
#define TESTS_BUILDER_NETWORK_NAMESPACE_H

#include <string>
#include <vector>

class network_namespace {
public:
  static constexpr char bridge[] = "br0";
  static constexpr char tap[] = "tap0";
  static constexpr char server_address[] = "10.77.0.1";

  network_namespace();
  ~network_namespace();
  network_namespace(const network_namespace&) = delete;
  network_namespace& operator=(const network_namespace&) = delete;

  // Empty when the network is ready; else why it is not.
  const std::string& why_not() const { return why_not_; }

  // What runs a program inside it: "ip netns exec NAME".
  std::vector<std::string> launcher() const;

private:
  std::string name_;
  std::string why_not_;
};

#endif
