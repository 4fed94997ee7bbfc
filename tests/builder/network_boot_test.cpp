// The program's network boot folder served by real servers to QEMU's PXE
// ROM (an e1000's iPXE), booted to the stand-in loader's text: QEMU's own
// TFTP server, dnsmasq (DHCP and TFTP) in a network namespace of the test's
// own, and the folder's iPXE script over HTTP from a server on the loopback
// address. Nothing leaves the computer.
#include "background_process.h"
#include "boot_media.h"
#include "floppy_tools.h"
#include "network_namespace.h"
#include "qemu_machine.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;

class network_boot : public ::testing::Test {
protected:
  void SetUp() override { build(VOLMOBLD_PATH); }

  void build(const char* program) {
    dir = empty_test_folder();
    folder = (dir / "net").string();
    make_recording_default_machine();
    command_result built =
        floppy_tools::run(shell_quoted(program) + " --build --quiet --pxe " + shell_quoted(folder));
    ASSERT_EQ(built.status, 0) << built.output;
  }

  fs::path dir;
  std::string folder;
};

// restrict=on: the guest reaches nothing but QEMU's own DHCP and TFTP. A
// set that needs a 2.88 MB image boots too: memdisk takes the geometry from
// the image's size.
TEST_F(network_boot, through_qemus_own_tftp_server) {
  const struct {
    const char* program;
    const char* size_shown;
  } cases[] = {{VOLMOBLD_PATH, "1440 K"}, {SET_PROGRAM, "2880 K"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size_shown);
    build(c.program);
    qemu_machine pc(
        qemu_machine::network("user,restrict=on,tftp=" + folder + ",bootfile=pxelinux.0"),
        dir.string());
    EXPECT_TRUE(pc.wait_for_screen(boot_media::loader_text))
        << pc.screen_text() << pc.diagnostics();
    EXPECT_NE(pc.screen_text().find(c.size_shown), std::string::npos) << pc.screen_text();
  }
}

TEST_F(network_boot, through_dnsmasq_in_a_network_namespace) {
  network_namespace network;
  if (!network.why_not().empty())
    GTEST_SKIP() << network.why_not();
  std::vector<std::string> dnsmasq = network.launcher();
  const std::string range =
      std::regex_replace(network_namespace::server_address, std::regex("\\.1$"), ".");
  dnsmasq.insert(dnsmasq.end(),
                 {"dnsmasq", "--no-daemon", "--conf-file=/dev/null", "--pid-file=", "--user=root",
                  "--port=0", std::string("--interface=") + network_namespace::bridge,
                  "--bind-interfaces", "--dhcp-range=" + range + "50," + range + "99,1h",
                  "--dhcp-boot=pxelinux.0", "--enable-tftp", "--tftp-root=" + folder,
                  "--leasefile-ro"});
  background_process server(dnsmasq, (dir / "dnsmasq.log").string());
  ASSERT_TRUE(server.wait_for_log("TFTP root is", 10)) << server.log();
  qemu_machine pc(qemu_machine::network(std::string("tap,ifname=") + network_namespace::tap +
                                        ",script=no,downscript=no"),
                  dir.string(), network.launcher());
  EXPECT_TRUE(pc.wait_for_screen(boot_media::loader_text)) << pc.screen_text() << pc.diagnostics();
  // The image came from dnsmasq, not from anywhere else.
  EXPECT_TRUE(server.wait_for_log("sent " + folder + "/volumora.img", 5)) << server.log();
}

// 10.0.2.2 is QEMU's way to the computer's loopback address.
TEST_F(network_boot, through_the_ipxe_script_over_http) {
  background_process server(
      {"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", folder, "0"},
      (dir / "http.log").string());
  ASSERT_TRUE(server.wait_for_log("/) ...", 10)) << server.log();
  std::smatch port;
  const std::string started = server.log();
  ASSERT_TRUE(std::regex_search(started, port, std::regex("port ([0-9]+)"))) << started;
  qemu_machine pc(
      qemu_machine::network("user,bootfile=http://10.0.2.2:" + port[1].str() + "/boot.ipxe"),
      dir.string());
  EXPECT_TRUE(pc.wait_for_screen(boot_media::loader_text)) << pc.screen_text() << pc.diagnostics();
  for (const char* file : {"/boot.ipxe", "/memdisk", "/volumora.img"})
    EXPECT_TRUE(server.wait_for_log(std::string("\"GET ") + file + " HTTP/1.1\" 200", 5))
        << server.log();
}

} // namespace
