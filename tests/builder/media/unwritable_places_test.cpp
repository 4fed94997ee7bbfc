// --build --iso and --build --pxe into a file system of their own that runs
// full while the medium is written, that is mounted read-only, or whose
// folder the user may not write into: status 1,
// a message naming the medium and the host's reason, no part file or
// scratch folder, and the medium an earlier run left there unchanged.
#include "floppy_tools.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

struct medium_case {
  const char* name;
  const char* option;
  const char* target;
};

const medium_case media[] = {{"cd_image", "--iso", "boot.iso"}, {"pxe_folder", "--pxe", "net"}};

struct place_case {
  const char* name;
  // Run in the place after the earlier medium is there: what makes it unwritable.
  const char* spoil;
  const char* reason;
  // Before the program on the second run: the user it runs as.
  const char* runner;
};

const char* const nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// Full: 256 KB left, the loaders may fit, the image does not. Not the
// user's: the second run goes as nobody, who may not write there.
const place_case places[] = {
    {"full", "dd if=/dev/zero of=filler bs=64k; truncate -s -256K filler",
     "No space left on device", ""},
    {"read_only", "mount -o remount,ro .", "Read-only file system", ""},
    {"not_the_users", "chmod 555 .", "Permission denied", nobody},
};

struct unwritable_case {
  medium_case medium;
  place_case place;
};

void PrintTo(const unwritable_case& c, std::ostream* out) {
  *out << c.medium.name << " " << c.place.name;
}

std::vector<unwritable_case> every_case() {
  std::vector<unwritable_case> cases;
  for (const medium_case& medium : media)
    for (const place_case& place : places)
      cases.push_back({medium, place});
  return cases;
}

// Every file below path by its name there, with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& path) {
  std::map<std::string, std::string> files;
  if (fs::is_regular_file(path))
    files[""] = floppy_tools::read_host_file(path.string());
  else
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
      files[fs::relative(entry.path(), path).string()] =
          entry.is_regular_file() ? floppy_tools::read_host_file(entry.path().string()) : "";
  return files;
}

class unwritable_places : public ::testing::TestWithParam<unwritable_case> {
protected:
  void SetUp() override {
    dir = empty_test_folder();
    make_recording_default_machine();
    fs::create_directory(place());
    // Scratch space any user may write into, as the host's own is.
    fs::create_directory(scratch());
    fs::permissions(scratch(), fs::perms::all | fs::perms::sticky_bit);
    if (shell("mount -t tmpfs -o size=16m tmpfs " + shell_quoted(place())) != 0)
      GTEST_SKIP() << "no file system of a set size can be mounted here (mount needs root)";
    mounted = true;
  }

  void TearDown() override {
    if (mounted) {
      EXPECT_EQ(shell("umount " + shell_quoted(place())), 0);
    }
  }

  std::string place() const { return (dir / "place").string(); }
  std::string scratch() const { return (dir / "scratch").string(); }

  int run(const std::string& arguments, const std::string& runner = "") {
    require_recording_machine();
    const std::string command = "cd " + shell_quoted(dir.string()) +
                                " && env -u DISPLAY TMPDIR=" + shell_quoted(scratch()) + " " +
                                runner + " " + shell_quoted(VOLMOBLD_PATH) + " " + arguments +
                                " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    out = floppy_tools::read_host_file((dir / "out.txt").string());
    err = floppy_tools::read_host_file((dir / "err.txt").string());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Nothing but the earlier medium (and what spoiled the place) is left.
  bool nothing_left_over() const {
    for (const fs::path& folder : {dir, fs::path(place()), fs::path(scratch())})
      for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("volmobld-", 0) == 0 || contains(name, ".part"))
          return false;
      }
    return true;
  }

  fs::path dir;
  bool mounted = false;
  std::string out, err;
};

TEST_P(unwritable_places, fail_and_keep_the_earlier_medium) {
  const unwritable_case& c = GetParam();
  const std::string target = "place/" + std::string(c.medium.target);
  const std::string build = std::string("--build ") + c.medium.option + " " + target;
  ASSERT_EQ(run(build), 0) << err;
  const std::map<std::string, std::string> earlier = snapshot(dir / target);
  ASSERT_EQ(shell("cd " + shell_quoted(place()) + " && " + c.place.spoil), 0);

  EXPECT_EQ(run(build, c.place.runner), 1);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(contains(err, "volmobld: " + target)) << err;
  EXPECT_TRUE(contains(err, c.place.reason)) << err;
  EXPECT_TRUE(nothing_left_over());
  EXPECT_TRUE(snapshot(dir / target) == earlier);
}

INSTANTIATE_TEST_SUITE_P(media, unwritable_places, ::testing::ValuesIn(every_case()),
                         [](const auto& info) {
                           return std::string(info.param.medium.name) + "_" + info.param.place.name;
                         });

} // namespace
