// A floppy drive whose medium reads a sector back other than it was written:
// a loop device over a file of request_log_fs, which changes one byte of
// that sector in every read after the sector was written (or in every
// read). The build's read-back reads the medium, so the build fails with
// the file's message and never says that the diskette was made; the check
// names the byte.
#include "floppy_tools.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"
#include "test_loop_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using floppy_tools::read_host_file;

const std::string made_message = "Die Volumora-Diskette wurde erfolgreich erstellt.";

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Why this machine cannot serve a medium through FUSE under a loop device.
std::string why_not_here() {
  if (geteuid() != 0)
    return "loop devices and FUSE mounts need root";
  if (access("/dev/fuse", R_OK | W_OK) != 0)
    return "no usable /dev/fuse";
  if (run_command("losetup -f >/dev/null 2>&1").status != 0)
    return "this computer makes no loop devices";
  return "";
}

class wrong_medium : public ::testing::Test {
protected:
  void SetUp() override {
    std::string why = why_not_here();
    if (!why.empty())
      GTEST_SKIP() << why;
    dir = empty_test_folder();
    make_recording_default_machine();
    fs::create_directories(dir / "medium");
    fs::create_directories(dir / "drive");
  }

  // The device goes before the file system under it.
  void TearDown() override {
    loop.detach();
    if (server > 0) {
      if (run_command("fusermount3 -u " + shell_quoted(path("drive"))).status != 0)
        kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Serves medium/a.img as drive/a.img, one sector read wrong, under a loop device.
  void serve(const std::string& flip) {
    server = fork();
    if (server == 0) {
      execl(REQUEST_LOG_FS, REQUEST_LOG_FS, path("medium").c_str(), path("requests.log").c_str(),
            "--flip", flip.c_str(), path("drive").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 1000 && !fs::exists(dir / "drive" / "a.img"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir / "drive" / "a.img")) << "request_log_fs did not start";
    ASSERT_TRUE(loop.attach(path("drive/a.img"))) << loop.why_not();
    device = loop.node();
  }

  int run(const std::string& arguments) {
    require_recording_machine();
    std::string command = "cd " + shell_quoted(dir.string()) + " && env -u DISPLAY " +
                          shell_quoted(VOLMOBLD_PATH) + " " + arguments +
                          " >out.txt 2>err.txt </dev/null";
    command_result result = run_command(command);
    out = read_host_file(path("out.txt"));
    err = read_host_file(path("err.txt"));
    return result.status;
  }

  // The disk sector where file starts on the image at name, by mtools.
  uint64_t first_sector_of(const std::string& image, const std::string& file) {
    std::string chain =
        output_of("mshowfat -i " + shell_quoted(image) + " ::" + file + " 2>/dev/null");
    size_t open = chain.find('<');
    EXPECT_NE(open, std::string::npos) << chain;
    uint64_t cluster = open == std::string::npos ? 2 : std::stoull(chain.substr(open + 1));
    return 33 + (cluster - 2); // 1.44 MB: one sector a cluster from sector 33
  }

  fs::path dir;
  test_loop_device loop;
  std::string device, out, err;
  pid_t server = -1;
};

TEST_F(wrong_medium, a_sector_read_back_wrong_fails_the_build_with_the_files_message) {
  // Where the build puts each file, from a build onto an image.
  floppy_tools::make_image("mkfs.fat", path("reference.img"), 1440);
  ASSERT_EQ(run("--build --quiet --floppy reference.img"), 0) << err;
  // The message names the target: a volume set by its stem.
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"kelvane.sys", "volmobld: Fehler beim Schreiben der Datei A:\\kelvane.sys.\n"},
      {"volmo1.bin", "volmobld: Fehler beim Schreiben der Datei A:\\volmo.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    uint64_t sector = first_sector_of(path("reference.img"), c.file);
    floppy_tools::make_image("mkfs.fat", path("medium/a.img"), 1440);
    serve("a.img:" + std::to_string(sector));
    EXPECT_EQ(run("--build --floppy " + device), 1) << out << err;
    EXPECT_TRUE(contains(err, c.message)) << err;
    EXPECT_FALSE(contains(out + err, made_message)) << out << err;
    TearDown();
    device.clear();
    server = -1;
  }
}

TEST_F(wrong_medium, the_check_reads_the_byte_the_medium_gives) {
  floppy_tools::make_image("mkfs.fat", path("medium/a.img"), 1440);
  ASSERT_EQ(run("--build --quiet --floppy medium/a.img"), 0) << err;
  uint64_t sector = first_sector_of(path("medium/a.img"), "kelvane.sys");
  serve("a.img:" + std::to_string(sector) + ":always");
  EXPECT_EQ(run("--check --floppy " + device), 1) << out << err;
  EXPECT_TRUE(contains(out, device + ": kelvane.sys: weicht ab Offset 0 (Sektor " +
                                std::to_string(sector) + ")"))
      << out;
}

} // namespace
