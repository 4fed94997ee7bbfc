// Sector 0 of real diskette images through removable_disk, on both families.
#include "floppy_tools.h"
#include "temporary_machine.h"

#include "builder/removable_disk.h"
#include "platform/volumes/volume.h"

#include <gtest/gtest.h>

using namespace floppy_tools;

namespace {

// F gets a FAT16 disk too large for the first form of the DOS call.
class removable_disk_test : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override { make_diskette_machine(prefix, GetParam(), 1440); }

  std::string sector_of(const std::string& image) const {
    return read_host_file(prefix.host(image)).substr(0, sector_size);
  }

  temporary_prefix prefix;
};

TEST_P(removable_disk_test, boot_sector_is_read_and_rewritten) {
  std::string sector(sector_size, '\0');
  ASSERT_EQ(read_boot_sector("A:\\", sector.data()), file_ok);
  EXPECT_EQ(sector, sector_of("a.img"));

  // What the build does: new boot code, the diskette's own parameters kept.
  std::string code = pattern(448, 1);
  sector.replace(62, 448, code);
  ASSERT_EQ(write_boot_sector("A:\\", sector.data()), file_ok);
  EXPECT_EQ(sector_of("a.img"), sector);
  EXPECT_EQ(fsck_problems(prefix.host("a.img")), "");
  EXPECT_TRUE(list_with_mtools(prefix.host("a.img")).empty());
}

TEST_P(removable_disk_test, missing_diskette_is_not_ready) {
  char sector[sector_size] = {};
  EXPECT_EQ(read_boot_sector("B:\\", sector), not_ready);
  EXPECT_EQ(write_boot_sector("B:\\", sector), not_ready);
}

TEST_P(removable_disk_test, protected_diskette_reads_but_refuses_writes) {
  std::string sector(sector_size, '\0');
  EXPECT_EQ(read_boot_sector("E:\\", sector.data()), file_ok);
  EXPECT_EQ(sector, sector_of("e.img"));
  std::string before = read_host_file(prefix.host("e.img"));
  sector[100] ^= 0x55;
  EXPECT_EQ(write_boot_sector("E:\\", sector.data()), write_protected);
  EXPECT_EQ(read_host_file(prefix.host("e.img")), before);
}

TEST_P(removable_disk_test, unknown_operation_fails_without_error) {
  removable_disk disk("A:\\");
  char sector[sector_size];
  EXPECT_FALSE(disk.transfer(4, 0, sector, 1));
  EXPECT_FALSE(disk.transfer(0, 0, sector, 1));
  EXPECT_EQ(disk.error, file_ok);
  EXPECT_TRUE(disk.transfer(read_sectors, 0, sector, 1));
}

TEST_P(removable_disk_test, error_stays_until_acknowledged) {
  removable_disk disk("B:\\");
  std::string sector(sector_size, 'x');
  EXPECT_FALSE(disk.transfer(read_sectors, 0, sector.data(), 1));
  EXPECT_EQ(disk.error, not_ready);

  // The diskette is there now, but the pending error stops the transfer.
  ASSERT_EQ(platform::format_floppy_image(prefix.host("b.img"), 1440), 0u);
  EXPECT_FALSE(disk.transfer(read_sectors, 0, sector.data(), 1));
  EXPECT_EQ(sector, std::string(sector_size, 'x'));
  EXPECT_EQ(disk.error, not_ready);

  disk.error = file_ok;
  EXPECT_TRUE(disk.transfer(read_sectors, 0, sector.data(), 1));
  EXPECT_EQ(sector, sector_of("b.img"));
}

TEST_P(removable_disk_test, boot_sector_calls_leave_no_error_behind) {
  char sector[sector_size];
  EXPECT_EQ(read_boot_sector("B:\\", sector), not_ready);
  ASSERT_EQ(platform::format_floppy_image(prefix.host("b.img"), 1440), 0u);
  EXPECT_EQ(read_boot_sector("B:\\", sector), file_ok);
  EXPECT_EQ(write_boot_sector("B:\\", sector), file_ok);
  EXPECT_EQ(read_boot_sector("A:\\", sector), file_ok);
}

TEST_P(removable_disk_test, sectors_past_sector_zero) {
  removable_disk disk("A:\\");
  std::string two = pattern(2 * sector_size, 3);
  ASSERT_TRUE(disk.transfer(write_sectors, 2879 - 1, two.data(), 2));
  std::string back(2 * sector_size, '\0');
  ASSERT_TRUE(disk.transfer(read_sectors, 2879 - 1, back.data(), 2));
  EXPECT_EQ(back, two);
  EXPECT_EQ(read_host_file(prefix.host("a.img")).substr(2878 * sector_size), two);
  // Past the end of the disk.
  EXPECT_FALSE(disk.transfer(read_sectors, 2880, back.data(), 1));
  EXPECT_EQ(disk.error, read_failed);
}

TEST_P(removable_disk_test, large_volume_works_through_one_form_or_the_other) {
  make_image("mkfs.fat", prefix.host("f.img"), 65536, "-F 16");
  std::string sector(sector_size, '\0');
  ASSERT_EQ(read_boot_sector("F:\\", sector.data()), file_ok);
  EXPECT_EQ(sector, sector_of("f.img"));
  removable_disk disk("F:\\");
  std::string last = pattern(sector_size, 4);
  ASSERT_TRUE(disk.transfer(write_sectors, 131071, last.data(), 1));
  EXPECT_EQ(read_host_file(prefix.host("f.img")).substr(131071 * sector_size), last);
}

INSTANTIATE_TEST_SUITE_P(families, removable_disk_test, ::testing::Values("nt", "9x"));

// Without the VWIN32 device (here: the disks were made while the machine
// answered as NT) the 9x path fails as a plain read or write failure.
int transfer_without_vwin32() {
  temporary_prefix prefix;
  if (platform::format_floppy_image(prefix.host("a.img"), 1440) != 0)
    return 2;
  platform::machine::make_current(prefix.load(machine_ini(diskette_drives, "nt")));
  removable_disk read_disk("A:\\");
  removable_disk write_disk("A:\\");
  platform::machine::make_current(prefix.load(machine_ini(diskette_drives, "9x")));
  char sector[sector_size] = {};
  bool read = read_disk.transfer(read_sectors, 0, sector, 1);
  bool written = write_disk.transfer(write_sectors, 0, sector, 1);
  return !read && read_disk.error == read_failed && !written && write_disk.error == write_failed
             ? 0
             : 1;
}

// In a fresh process: the device, once open, stays open.
TEST(removable_disk_9x, unavailable_vwin32_fails_plainly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit(transfer_without_vwin32()), ::testing::ExitedWithCode(0), "");
}

} // namespace
