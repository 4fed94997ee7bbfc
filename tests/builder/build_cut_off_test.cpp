// A whole build (boot sector, the five boot files, the volume set) stopped
// dead before each of its data writes in turn, as a pulled drive or a power
// cut stops it: the files that were on the diskette stay as they were,
// fsck.fat finds at most what a stop in flight leaves, and the next build
// onto the same diskette makes a sound boot diskette.
#include "build_test_support.h"
#include "test_loop_device.h"

#include "builder/build_diskette.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace floppy_tools;

namespace {

struct foreign_file {
  const char* name; // as mtools names it
  size_t size;
};

const foreign_file foreign[] = {{"README.TXT", 1200}, {"DOCS/NOTES.TXT", 5000}};

// The paths fsck.fat may name after a stop: the build's own files.
std::vector<std::string> build_paths() {
  std::vector<std::string> paths;
  for (const std::string& name : boot_file_names)
    paths.push_back("/" + name);
  for (int number = 1; number <= 9; ++number)
    paths.push_back("/volmo" + std::to_string(number) + ".bin");
  return paths;
}

// How a run of the stopping build ended.
struct cut_run {
  bool killed = false;
  bool built = false;
  int writes = 0;
};

class build_cut_off_test : public diskette_test {
protected:
  // The build in a process of its own on this test's machine, stopped before
  // its nth data write.
  cut_run run_cut_build(int nth) {
    std::vector<std::string> environment = {"VOLMOBLD_PREFIX=" + prefix.path()};
    for (char** variable = environ; *variable != nullptr; ++variable)
      if (std::string(*variable).rfind("VOLMOBLD_PREFIX=", 0) != 0)
        environment.push_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
      envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string count = std::to_string(nth);
    std::string output = prefix.host("cut_build.out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    char* argv[] = {const_cast<char*>(CUT_BUILD), count.data(), nullptr};
    pid_t child = 0;
    cut_run result;
    int spawned = posix_spawn(&child, CUT_BUILD, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child)
      return result;
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::istringstream said(read_host_file(output));
    std::string word;
    said >> word >> result.writes;
    result.built = word == "built";
    return result;
  }

  void put_foreign_files() {
    ASSERT_EQ(run("mmd -i " + shell_quoted(image()) + " ::DOCS").status, 0);
    for (size_t i = 0; i < std::size(foreign); ++i)
      write_with_mtools(image(), foreign[i].name,
                        pattern(foreign[i].size, static_cast<uint32_t>(i + 1)));
  }

  void expect_foreign_files_intact() {
    for (size_t i = 0; i < std::size(foreign); ++i)
      EXPECT_TRUE(same_bytes(read_with_mtools(image(), foreign[i].name),
                             pattern(foreign[i].size, static_cast<uint32_t>(i + 1))))
          << foreign[i].name;
  }

  // fsck.fat finds nothing, the boot files are the payload's, the set is
  // whole in its first volume, and nothing else but the foreign files is there.
  void expect_boot_diskette() {
    EXPECT_EQ(fsck_problems(image()), "");
    std::vector<std::string> names = list_with_mtools(image());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"DOCS", "README.TXT"};
    for (const std::string& name : boot_file_names) {
      expected.push_back(name);
      EXPECT_TRUE(same_bytes(read_with_mtools(image(), name), member(name))) << name;
    }
    expected.push_back("volmo1.bin");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    volume_info set = parse_volume(read_with_mtools(image(), "volmo1.bin"));
    EXPECT_EQ(set.number, 1u);
    EXPECT_EQ(set.total, set.length);
    EXPECT_TRUE(same_bytes(set.data, member("volmo.exe")));
    expect_foreign_files_intact();
  }

  // Stops a build before each of its writes in turn; after each stop the
  // diskette shows at most what a stop in flight leaves, and second_build
  // makes it whole.
  void stop_at_every_write(const std::function<bool()>& second_build) {
    put_foreign_files();
    const std::string before = read_host_file(image());
    cut_run whole = run_cut_build(0);
    ASSERT_TRUE(whole.built && !whole.killed);
    ASSERT_GT(whole.writes, 5);
    expect_boot_diskette();
    const std::vector<std::string> in_flight = build_paths();
    for (int nth = 1; nth <= whole.writes; ++nth) {
      SCOPED_TRACE("stopped before write " + std::to_string(nth) + " of " +
                   std::to_string(whole.writes));
      write_host_file(image(), before);
      ASSERT_TRUE(run_cut_build(nth).killed);
      std::istringstream findings(fsck_findings(image()));
      for (std::string line; std::getline(findings, line);)
        EXPECT_TRUE(benign_after_a_stop(line, in_flight)) << line;
      expect_foreign_files_intact();
      EXPECT_TRUE(second_build());
      expect_boot_diskette();
      if (HasFailure())
        return;
    }
  }
};

TEST_F(build_cut_off_test, a_build_stopped_before_any_write_is_made_whole_by_the_next) {
  format();
  stop_at_every_write([] { return build_diskette("A:\\"); });
}

// The same on a block device, written around the host's cache with its
// writes waiting for each file's flush point: a loop device over the image
// stands in for the floppy drive. Every build is a process of its own, as
// a user's next attempt would be.
TEST_F(build_cut_off_test, on_a_device_a_build_stopped_before_any_write_is_made_whole_too) {
  format();
  test_loop_device loop;
  ATTACH_OR_SKIP(loop, image());
  prefix.load(machine_ini("A = floppy:" + loop.node() + "\nC = fixed:drive_c\nZ = fixed:/\n"));
  stop_at_every_write([this] { return run_cut_build(0).built; });
}

} // namespace
