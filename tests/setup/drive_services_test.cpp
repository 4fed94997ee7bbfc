// Drive detection on machines of the test's own.
#include "temporary_machine.h"

#include "setup/drive_services.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

namespace {

void use_machine(const temporary_prefix& prefix, const std::string& drives,
                 const std::string& family = "nt") {
  platform::machine::make_current(prefix.load(machine_ini(drives, family)));
}

std::string own_directory() {
  char path[PATH_MAX] = {};
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, length > 0 ? static_cast<size_t>(length) : 0);
  return exe.substr(0, exe.rfind('/'));
}

// The drive table lives once per process: each check runs in_fresh_process.

TEST(drive_services, removable_drives_in_letter_order) {
  in_fresh_process([](const temporary_prefix& prefix) {
    use_machine(prefix, "A = floppy:a.img\nB = floppy:b.img\nC = fixed:c\nD = cdrom:d\n"
                        "E = floppy:e.img\n");
    EXPECT_EQ(countFloppyDrives(), 3);
    EXPECT_EQ(floppyDriveLetter(0), 'A');
    EXPECT_EQ(floppyDriveLetter(1), 'B');
    EXPECT_EQ(floppyDriveLetter(2), 'E');
    EXPECT_EQ(floppyDriveLetter(3), '\0');
    EXPECT_TRUE(isRemovableDrive('E'));
    EXPECT_FALSE(isRemovableDrive('C'));
    EXPECT_FALSE(isRemovableDrive('D'));
  });
}

TEST(drive_services, no_removable_drive) {
  in_fresh_process([](const temporary_prefix& prefix) {
    use_machine(prefix, "C = fixed:c\n");
    EXPECT_EQ(floppyDriveLetter(0), '\0');
    EXPECT_EQ(countFloppyDrives(), 0);
  });
}

// A drive attached after the first scan is not seen by this process.
TEST(drive_services, first_answer_is_kept) {
  in_fresh_process([](const temporary_prefix& prefix) {
    use_machine(prefix, "B = floppy:b.img\n");
    EXPECT_EQ(floppyDriveLetter(0), 'B');
    use_machine(prefix, "A = floppy:a.img\nB = floppy:b.img\n");
    EXPECT_TRUE(isRemovableDrive('A'));
    EXPECT_EQ(countFloppyDrives(), 1);
    EXPECT_EQ(floppyDriveLetter(0), 'B');
    EXPECT_EQ(floppyDriveLetter(1), '\0');
  });
}

TEST(drive_services, family_follows_the_machine) {
  temporary_prefix prefix;
  use_machine(prefix, "C = fixed:c\n", "9x");
  EXPECT_TRUE(isWin9xFamily());
  use_machine(prefix, "C = fixed:c\n", "nt");
  EXPECT_FALSE(isWin9xFamily());
}

TEST(drive_services, program_under_cdrom_drive_runs_from_cdrom) {
  temporary_prefix prefix;
  use_machine(prefix, "D = cdrom:" + own_directory() + "\nZ = fixed:/\n");
  EXPECT_TRUE(runsFromCdRom());
  use_machine(prefix, "D = fixed:" + own_directory() + "\nZ = cdrom:/\n");
  EXPECT_FALSE(runsFromCdRom());
  use_machine(prefix, "C = fixed:c\n");
  EXPECT_FALSE(runsFromCdRom());
}

} // namespace
