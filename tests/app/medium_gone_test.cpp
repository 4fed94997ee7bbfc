// A medium that goes away in the middle of a build: the diskettes and the
// USB stick are loop devices over files of request_log_fs, which fails the
// request chosen and every one after it with EIO, as a drive whose diskette
// was pulled or a stick unplugged; or the drive has nothing attached when
// the build comes to it. At every cut the program names the failure with
// its message and ends with status 1 in bounded time, never saying that it
// made the medium, and nothing reaches any other device.
#include "floppy_tools.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"
#include "test_loop_device.h"
#include "usb_stick_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using floppy_tools::read_host_file;
using strings = std::vector<std::string>;

const std::string made_message = "Die Volumora-Diskette wurde erfolgreich erstellt.";
// The exit status of timeout(1) when the program had to be stopped.
constexpr int hung = 124;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The build's messages that may name a medium gone, as the terminal says them;
// the stick's blank diskette is the stick build's own step.
const strings failure_lines = {
    "volmobld: Fehler beim Schreiben der Datei ",
    "volmobld: Fehler beim Lesen der Datei ",
    "volmobld: Fehler beim Schreiben des Bootsektor.",
    "volmobld: Fehler beim Lesen des Bootsektor.",
    "volmobld: Fehler bei der Erstellung der Datei ",
    "volmobld: In Laufwerk ",
    "volmobld: Fehler bei Erstellung der Bootdiskette",
    ": kann die leere Diskette nicht auf den Stick schreiben",
};

bool names_the_failure(const std::string& err) {
  return std::any_of(failure_lines.begin(), failure_lines.end(),
                     [&](const std::string& line) { return contains(err, line); });
}

std::string why_not_here() {
  if (geteuid() != 0)
    return "loop devices and FUSE mounts need root";
  if (access("/dev/fuse", R_OK | W_OK) != 0)
    return "no usable /dev/fuse";
  if (run_command("losetup -f >/dev/null 2>&1").status != 0)
    return "this computer makes no loop devices";
  return "";
}

// What one build writes onto: diskettes in order, or a USB stick.
struct build_case {
  const char* name;
  const char* program;
  strings media; // files served, each under a loop device of its own
  bool usb;
};

void PrintTo(const build_case& c, std::ostream* out) {
  *out << c.name;
}

const build_case diskette_builds[] = {
    {"one_diskette", VOLMOBLD_PATH, {"a.img"}, false},
    {"a_set", SET_PROGRAM, {"a.img", "b.img"}, false},
};
const build_case stick_builds[] = {{"usb_stick", VOLMOBLD_PATH, {"stick.img"}, true}};

std::string name_of(const ::testing::TestParamInfo<build_case>& info) {
  return info.param.name;
}

constexpr uint64_t stick_bytes = 64 * 1024 * 1024;

class medium_gone : public ::testing::TestWithParam<build_case> {
protected:
  void SetUp() override {
    std::string why = why_not_here();
    if (!why.empty())
      GTEST_SKIP() << why;
    dir = empty_test_folder();
    make_recording_default_machine();
    for (const char* folder : {"pristine", "medium", "drive", "udev"})
      fs::create_directories(dir / folder);
    for (const std::string& name : GetParam().media) {
      if (GetParam().usb) {
        std::ofstream(path("pristine/" + name)).close();
        fs::resize_file(path("pristine/" + name), stick_bytes);
      } else
        floppy_tools::make_image("mkfs.fat", path("pristine/" + name), 1440);
    }
    // Another drive's diskette, served and attached beside the build's.
    floppy_tools::make_image("mkfs.fat", path("pristine/other.img"), 1440);
    floppy_tools::write_with_mtools(path("pristine/other.img"), "NOTE.TXT",
                                    floppy_tools::pattern(5000, 9));
  }

  void TearDown() override { stop(); }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Serves fresh copies of the media, failing every request after write
  // number cut (-1: never), each under a loop device; the USB stick as a
  // stick.
  void serve(long cut) {
    for (const fs::directory_entry& file : fs::directory_iterator(dir / "pristine"))
      fs::copy_file(file.path(), dir / "medium" / file.path().filename(),
                    fs::copy_options::overwrite_existing);
    fs::remove(dir / "requests.log");
    server = fork();
    if (server == 0) {
      std::string writes = std::to_string(cut);
      if (cut >= 0)
        execl(REQUEST_LOG_FS, REQUEST_LOG_FS, path("medium").c_str(), path("requests.log").c_str(),
              "--fail-after-writes", writes.c_str(), path("drive").c_str(),
              static_cast<char*>(nullptr));
      else
        execl(REQUEST_LOG_FS, REQUEST_LOG_FS, path("medium").c_str(), path("requests.log").c_str(),
              path("drive").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 1000 && !fs::exists(dir / "drive" / "other.img"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir / "drive" / "other.img")) << "request_log_fs did not start";
    other = attach("other.img");
    if (GetParam().usb) {
      stick = std::make_unique<usb_stick_device>(path("drive/stick.img"), path("udev"));
      ASSERT_FALSE(stick->node().empty()) << stick->why_not();
      devices.push_back(stick->node());
      return;
    }
    for (const std::string& name : GetParam().media)
      devices.push_back(attach(name));
  }

  std::string attach(const std::string& name) {
    attached.push_back(std::make_unique<test_loop_device>());
    EXPECT_TRUE(attached.back()->attach(path("drive/" + name))) << attached.back()->why_not();
    return attached.back()->node();
  }

  // The loop device at node, with nothing attached.
  bool take_out(const std::string& node) {
    for (const std::unique_ptr<test_loop_device>& loop : attached)
      if (loop->node() == node)
        return loop->take_out();
    return false;
  }

  void stop() {
    stick.reset();
    attached.clear();
    devices.clear();
    if (server > 0) {
      if (run_command("fusermount3 -u " + shell_quoted(path("drive"))).status != 0)
        kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
      server = -1;
    }
  }

  // The build onto the served media, stopped if it runs past a minute.
  int build() {
    require_recording_machine();
    std::string arguments = GetParam().usb ? " --usb " + devices[0] : "";
    for (size_t i = 0; !GetParam().usb && i < devices.size(); ++i)
      arguments += " --floppy " + devices[i];
    std::string command = "cd " + shell_quoted(dir.string()) + " && env -u DISPLAY timeout 60 " +
                          shell_quoted(GetParam().program) + " --build" + arguments +
                          " >out.txt 2>err.txt </dev/null";
    int status = run_command(command).status;
    out = read_host_file(path("out.txt"));
    err = read_host_file(path("err.txt"));
    return status;
  }

  // The requests that reached the media, in order: "R name offset length".
  strings requests() const {
    strings lines;
    std::istringstream log(read_host_file(path("requests.log")));
    for (std::string line; std::getline(log, line);)
      lines.push_back(line);
    return lines;
  }

  // Nothing asked of the other diskette but reads, and its bytes as before.
  void expect_other_untouched() {
    for (const std::string& line : requests())
      EXPECT_FALSE(line.rfind("W other.img ", 0) == 0) << line;
    EXPECT_TRUE(read_host_file(path("medium/other.img")) ==
                read_host_file(path("pristine/other.img")))
        << "the other diskette changed";
  }

  fs::path dir;
  pid_t server = -1;
  std::unique_ptr<usb_stick_device> stick;
  std::vector<std::unique_ptr<test_loop_device>> attached;
  strings devices;
  std::string other, out, err;
};

// The writes of a whole build.
long writes_in(const strings& requests) {
  return std::count_if(requests.begin(), requests.end(),
                       [](const std::string& line) { return line.rfind("W ", 0) == 0; });
}

// After which of a build's writes its medium goes: each of a diskette's few
// dozen, else spread from before the first to after the last.
std::vector<long> cut_points(long writes) {
  constexpr long every_one_up_to = 48;
  constexpr long spread = 24;
  const long step = writes <= every_one_up_to ? 1 : writes / spread;
  std::vector<long> points;
  for (long point = 0; point < writes; point += step)
    points.push_back(point);
  points.push_back(writes);
  return points;
}

TEST_P(medium_gone, after_any_write_ends_the_build_named_with_status_1) {
  serve(-1);
  ASSERT_EQ(build(), 0) << out << err;
  const long writes = writes_in(requests());
  stop();
  ASSERT_GT(writes, 5);
  for (long cut : cut_points(writes)) {
    SCOPED_TRACE("every request after write " + std::to_string(cut) + " of " +
                 std::to_string(writes) + " fails");
    serve(cut);
    int status = build();
    if (cut == writes && status == 0 && writes_in(requests()) == writes) {
      // Every write was served and the read-back came before the last one
      // (the kernel orders a busy machine's requests its own way): the
      // medium went only once the build was done with it.
      stop();
      continue;
    }
    EXPECT_NE(status, hung) << "the build hung";
    EXPECT_EQ(status, 1) << out << err;
    EXPECT_TRUE(names_the_failure(err)) << err;
    EXPECT_FALSE(contains(out + err, made_message)) << out << err;
    expect_other_untouched();
    stop();
    if (HasFailure())
      return;
  }
}

INSTANTIATE_TEST_SUITE_P(diskettes, medium_gone, ::testing::ValuesIn(diskette_builds), name_of);
INSTANTIATE_TEST_SUITE_P(stick, medium_gone, ::testing::ValuesIn(stick_builds), name_of);

// The drive the build comes to has nothing attached: the first diskette,
// or the set's second.
using nothing_attached = medium_gone;

TEST_P(nothing_attached, is_said_to_hold_no_diskette) {
  for (size_t gone = 0; gone < GetParam().media.size(); ++gone) {
    SCOPED_TRACE("nothing attached for diskette " + std::to_string(gone + 1));
    serve(-1);
    const std::string node = devices[gone];
    ASSERT_TRUE(take_out(node));
    int status = build();
    EXPECT_NE(status, hung) << "the build hung";
    EXPECT_EQ(status, 1) << out << err;
    EXPECT_TRUE(
        contains(err, "volmobld: In Laufwerk " + node + " kann keine Diskette gefunden werden."))
        << err;
    EXPECT_FALSE(contains(out + err, made_message)) << out << err;
    expect_other_untouched();
    stop();
  }
}

INSTANTIATE_TEST_SUITE_P(diskettes, nothing_attached, ::testing::ValuesIn(diskette_builds),
                         name_of);

} // namespace
