// The boot sector image, and what writing it through write_boot_sector
// leaves of a diskette that other formatters made.
#include "boot_disks.h"
#include "floppy_tools.h"

#include "builder/boot_sector_image.h"

#include <gtest/gtest.h>

using namespace floppy_tools;

namespace {

std::string image_bytes(size_t at, size_t length) {
  return std::string(reinterpret_cast<const char*>(boot_sector_image) + at, length);
}

TEST(boot_sector_image, is_a_sector_with_the_fixed_parts) {
  EXPECT_EQ(image_bytes(0, 3), "\xEB\x42\x90") << "a short jump to offset 68";
  EXPECT_EQ(image_bytes(3, 8), "KELVANE0");
  EXPECT_EQ(image_bytes(11, 51), std::string(51, '\0')) << "no parameter block of its own";
  // The start of the extended read's disk address packet: size 16, one
  // sector, buffer offset 7E00h.
  EXPECT_EQ(image_bytes(62, 6), std::string("\x10\x00\x01\x00\x00\x7E", 6));
  EXPECT_EQ(image_bytes(510, 2), "\x55\xAA");
  EXPECT_NE(image_bytes(68, 442).find("Non-system disk, press any key...\a"), std::string::npos);
  EXPECT_NE(image_bytes(68, 442).find("KELVANE SYS"), std::string::npos);
}

struct formatted {
  const char* tool;
  uint32_t kilobytes;
};

class boot_sector_rewrite : public ::testing::TestWithParam<formatted> {
protected:
  temporary_prefix prefix;
};

TEST_P(boot_sector_rewrite, changes_only_the_jump_and_the_boot_code) {
  std::string disk = prefix.host("a.img");
  make_image(GetParam().tool, disk, GetParam().kilobytes);
  std::string file = pattern(3000, GetParam().kilobytes);
  write_with_mtools(disk, "KEEP.BIN", file);
  std::string before = read_host_file(disk);

  boot_disks::install_boot_code(prefix, disk);

  std::string after = read_host_file(disk);
  ASSERT_EQ(after.size(), before.size());
  std::string expected = before;
  expected.replace(0, 3, image_bytes(0, 3));
  expected.replace(62, 448, image_bytes(62, 448));
  EXPECT_TRUE(same_bytes(after, expected));
  EXPECT_NE(after.substr(3, 8), "KELVANE0") << "the diskette keeps its OEM name";
  EXPECT_EQ(fsck_problems(disk), "");
  EXPECT_TRUE(same_bytes(read_with_mtools(disk, "KEEP.BIN"), file));
}

void PrintTo(const formatted& f, std::ostream* out) {
  *out << f.tool << " " << f.kilobytes;
}

INSTANTIATE_TEST_SUITE_P(formatters, boot_sector_rewrite,
                         ::testing::Values(formatted{"mkfs.fat", 720}, formatted{"mkfs.fat", 1440},
                                           formatted{"mkfs.fat", 2880}, formatted{"mformat", 720},
                                           formatted{"mformat", 1440}, formatted{"mformat", 2880},
                                           formatted{"layer", 720}, formatted{"layer", 1440},
                                           formatted{"layer", 2880}),
                         [](const auto& info) {
                           std::string tool = info.param.tool;
                           for (char& c : tool)
                             if (c == '.')
                               c = '_';
                           return tool + "_" + std::to_string(info.param.kilobytes);
                         });

} // namespace
