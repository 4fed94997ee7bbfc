// Real floppy drives: "floppies = auto" gives the host's drives free letters,
// and a block device is written only when it holds a diskette nobody else
// uses. Loop devices stand in for floppy drives where the test may make them
// (root); files stand in for the device nodes elsewhere.
#include "floppy_tools.h"
#include "temporary_machine.h"
#include "test_loop_device.h"

#include "language/own_text.h"
#include "platform/host/block_device_guard.h"
#include "platform/machine/host_floppies.h"
#include "platform/volumes/volume.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace floppy_tools;
using platform::drive_kind;
using platform::machine_config;

namespace {

machine_config parsed(const std::string& drive_lines, platform::machine_error* error = nullptr) {
  machine_config config;
  platform::machine_error ignored;
  EXPECT_EQ(platform::parse_machine_ini(machine_ini(drive_lines), "machine.ini", "/p", &config,
                                        error != nullptr ? error : &ignored),
            error == nullptr);
  return config;
}

std::string letters_of(const machine_config& config) {
  std::string letters;
  for (size_t i = 0; i < config.drives.size(); ++i)
    if (config.drives[i].kind == drive_kind::floppy)
      letters += std::string(1, char('A' + i)) + "=" + config.drives[i].host_path + " ";
  return letters;
}

TEST(host_floppies, auto_is_read_from_the_drives_section) {
  EXPECT_TRUE(parsed("floppies = auto\n").host_floppies);
  EXPECT_TRUE(parsed("Floppies = AUTO\nA = floppy:a.img\n").host_floppies);
  EXPECT_FALSE(parsed("floppies = none\n").host_floppies);
  EXPECT_FALSE(parsed("A = floppy:a.img\n").host_floppies);
  platform::machine_error error;
  parsed("floppies = some\n", &error);
  EXPECT_EQ(error.line, 10);
  EXPECT_EQ(error.message,
            own_format("%s must be %s or %s, not '%s'", "floppies", "auto", "none", "some"));
}

TEST(host_floppies, devices_take_the_first_free_letters_from_a) {
  const struct {
    const char* drive_lines;
    std::vector<std::string> devices;
    const char* letters;
  } cases[] = {
      {"C = fixed:c\n", {"/dev/fd0", "/dev/sdb"}, "A=/dev/fd0 B=/dev/sdb "},
      {"A = floppy:a.img\nC = fixed:c\n",
       {"/dev/fd0", "/dev/sdb"},
       "A=/p/a.img B=/dev/fd0 D=/dev/sdb "},
      {"C = fixed:c\n", {}, ""},
  };
  for (const auto& c : cases) {
    machine_config config = parsed(c.drive_lines);
    platform::assign_floppy_letters(c.devices, &config);
    EXPECT_EQ(letters_of(config), c.letters) << c.drive_lines;
  }
  machine_config full;
  for (auto& d : full.drives)
    d = {drive_kind::fixed, "/"};
  full.drives[25] = {};
  platform::assign_floppy_letters({"/dev/fd0", "/dev/fd1"}, &full);
  EXPECT_EQ(letters_of(full), "Z=/dev/fd0 ");
}

TEST(host_floppies, udev_reports_only_whole_block_devices) {
  // Most hosts, and every container, have no floppy drive: then none.
  for (const std::string& node : platform::host_floppy_devices()) {
    struct stat st;
    ASSERT_EQ(stat(node.c_str(), &st), 0) << node;
    EXPECT_TRUE(S_ISBLK(st.st_mode)) << node;
  }
}

// Files standing in for the device nodes udev would report.
TEST(host_floppies, an_automatic_drive_is_a_floppy_drive_of_the_machine) {
  temporary_prefix prefix;
  make_image("mkfs.fat", prefix.host("fd0"), 1440);
  make_image("mformat", prefix.host("sdb"), 720);
  platform::machine m = prefix.load(machine_ini("floppies = auto\nC = fixed:c\n"));
  prefix.make_directory("c");
  machine_config config = m.config();
  platform::assign_floppy_letters({prefix.host("fd0"), prefix.host("sdb")}, &config);
  m.set_drive('A', config.drives[0]);
  m.set_drive('B', config.drives[1]);
  platform::machine::make_current(m);

  EXPECT_EQ(GetDriveTypeA("A:\\"), UINT(DRIVE_REMOVABLE));
  EXPECT_EQ(GetDriveTypeA("B:\\"), UINT(DRIVE_REMOVABLE));
  HANDLE file = CreateFileA("B:\\ON-B.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(file, "on the second drive", 19, &done, nullptr));
  CloseHandle(file);
  EXPECT_EQ(read_with_mtools(prefix.host("sdb"), "ON-B.TXT"), "on the second drive");
  EXPECT_EQ(fsck_problems(prefix.host("fd0")), "");
}

// A drive the user may not open answers as a protected or empty drive.
TEST(host_floppies, a_disk_the_user_may_not_open_is_protected_or_not_ready) {
  temporary_prefix prefix;
  make_image("mkfs.fat", prefix.host("fd0"), 1440);
  chmod(prefix.host("fd0").c_str(), 0600);
  chmod(prefix.path().c_str(), 0755);
  platform::machine::make_current(
      prefix.load(machine_ini("A = floppy:" + prefix.host("fd0") + "\nC = fixed:/\n")));
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // As another user than the image's owner; root stays root without it.
    if (geteuid() == 0 && setuid(65534) != 0)
      _exit(10);
    if (geteuid() != 0 && access(prefix.host("fd0").c_str(), R_OK) == 0)
      _exit(11);
    HANDLE w = CreateFileA("A:\\NEW.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD write_error = w == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    HANDLE r = CreateFileA("A:\\NEW.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD read_error = r == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    auto protected_or_not_ready = [](DWORD e) {
      return e == ERROR_WRITE_PROTECT || e == ERROR_NOT_READY;
    };
    _exit(protected_or_not_ready(write_error) && protected_or_not_ready(read_error) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 11)
    GTEST_SKIP() << "the image cannot be made unreadable for this user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A loop device over an image file, detached at the end; the test is skipped
// when this process may not make one.
class loop_device : public ::testing::Test {
protected:
  // Before the device is detached.
  void TearDown() override {
    if (!mount_point.empty())
      run("umount " + shell_quoted(mount_point));
  }
  // Drive A: on the device; C: a folder of the prefix.
  void use_as_drive_a() {
    prefix.make_directory("c");
    platform::machine::make_current(
        prefix.load(machine_ini("A = floppy:" + loop.node() + "\nC = fixed:c\n")));
  }
  DWORD error_creating_a_file() {
    HANDLE file = CreateFileA("A:\\NEW.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return GetLastError();
    DWORD done = 0;
    DWORD error = WriteFile(file, "written", 7, &done, nullptr) ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    return error;
  }
  DWORD error_writing_sector_0() {
    HANDLE device =
        CreateFileA("\\\\.\\A:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
      return GetLastError();
    std::string sector(512, '\0');
    DWORD moved = 0;
    DWORD error = ReadFile(device, sector.data(), 512, &moved, nullptr) &&
                          SetFilePointer(device, 0, nullptr, FILE_BEGIN) == 0 &&
                          WriteFile(device, sector.data(), 512, &moved, nullptr)
                      ? ERROR_SUCCESS
                      : GetLastError();
    CloseHandle(device);
    return error;
  }

  temporary_prefix prefix;
  test_loop_device loop;
  std::string mount_point;
};

TEST_F(loop_device, a_diskette_in_a_drive_is_written) {
  make_image("mkfs.fat", prefix.host("disk.img"), 1440);
  ATTACH_OR_SKIP(loop, prefix.host("disk.img"));
  use_as_drive_a();
  std::string why;
  EXPECT_EQ(platform::block_device_writable(loop.node(), &why), DWORD(ERROR_SUCCESS)) << why;
  EXPECT_EQ(error_creating_a_file(), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(error_writing_sector_0(), DWORD(ERROR_SUCCESS));
  loop.detach();
  EXPECT_EQ(read_with_mtools(prefix.host("disk.img"), "NEW.TXT"), "written");
}

TEST_F(loop_device, a_medium_larger_than_a_diskette_is_never_written) {
  make_image("mkfs.fat", prefix.host("stick.img"), 5 * 1024);
  std::string before = read_host_file(prefix.host("stick.img"));
  ATTACH_OR_SKIP(loop, prefix.host("stick.img"));
  use_as_drive_a();
  std::string why;
  EXPECT_EQ(platform::block_device_writable(loop.node(), &why), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(why, own_text("its medium is larger than 2.88 MB, so it is no diskette"));
  EXPECT_EQ(error_creating_a_file(), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(error_writing_sector_0(), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(platform::format_floppy_image(loop.node(), 1440), DWORD(ERROR_WRITE_PROTECT));
  loop.detach();
  EXPECT_TRUE(same_bytes(read_host_file(prefix.host("stick.img")), before));
}

TEST_F(loop_device, a_mounted_device_is_never_written) {
  // The host's kernel need not know FAT; any mounted file system will do.
  command_result made = run("mkfs.ext2 -q -F " + shell_quoted(prefix.host("disk.img")) + " 1440");
  if (made.status != 0)
    GTEST_SKIP() << "no mkfs.ext2: " << made.output;
  ATTACH_OR_SKIP(loop, prefix.host("disk.img"));
  prefix.make_directory("mounted");
  command_result mounted =
      run("mount " + shell_quoted(loop.node()) + " " + shell_quoted(prefix.host("mounted")));
  if (mounted.status != 0)
    GTEST_SKIP() << "this process may not mount: " << mounted.output;
  mount_point = prefix.host("mounted");
  use_as_drive_a();
  std::string why;
  EXPECT_EQ(platform::block_device_writable(loop.node(), &why), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(why, own_format("it is mounted at %s", mount_point.c_str()));
  EXPECT_EQ(error_writing_sector_0(), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(platform::format_floppy_image(loop.node(), 1440), DWORD(ERROR_WRITE_PROTECT));
}

} // namespace
