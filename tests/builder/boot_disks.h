// Disks for the boot code's tests: the boot code put on an image through
// write_boot_sector, the parameter block read back, and the reports of the
// test programs that run in QEMU.
#ifndef TESTS_BUILDER_BOOT_DISKS_H
#define TESTS_BUILDER_BOOT_DISKS_H

#include "temporary_machine.h"

#include <array>
#include <cstdint>
#include <string>

namespace boot_disks {

// The fields of a FAT12/FAT16 parameter block the boot code uses.
struct parameter_block {
  uint16_t bytes_per_sector;
  uint8_t sectors_per_cluster;
  uint16_t reserved_sectors;
  uint8_t fat_count;
  uint16_t root_entries;
  uint16_t sectors_per_fat;
  uint16_t sectors_per_track;
  uint16_t head_count;
  uint32_t hidden_sectors;

  // Counted from the start of the disk, as the boot code hands it over.
  uint32_t first_data_sector() const;
  uint32_t first_sector_of(uint16_t cluster) const;
};

parameter_block read_parameter_block(const std::string& image);

// Writes the build's jump and boot code over sector 0 of image, as the build
// does: read_boot_sector, bytes 0-2 and 62-509 of boot_sector_image,
// write_boot_sector, on a machine whose drive A holds the image.
void install_boot_code(const temporary_prefix& prefix, const std::string& image);

// The same ranges taken from another 512-byte sector, written directly.
void overlay_boot_code(const std::string& image, const std::string& sector);

// The first cluster of a file in the root directory, as mshowfat gives it.
uint16_t first_cluster(const std::string& image, const std::string& name);

// What the BIOS hands a boot sector (tests/builder/boot/bios_probe.asm).
struct bios_view {
  uint16_t dx = 0;
  uint16_t vector_offset = 0, vector_segment = 0;
  std::array<uint8_t, 11> table{};
};
bool parse(const std::string& report, bios_view* view);

// What the boot code hands the loader (tests/builder/boot/report_loader.asm).
struct loader_view {
  uint8_t marker = 0;
  uint8_t dl = 0;
  uint16_t ss = 0, sp = 0;
  std::array<uint16_t, 6> stack{};
  uint16_t vector_offset = 0, vector_segment = 0;
  std::array<uint8_t, 11> table_copy{};
  std::array<uint8_t, 11> old_table{};
  uint16_t bios_cx = 0, bios_dx = 0;

  uint16_t bios_sectors_per_track() const { return bios_cx & 0x3F; }
  uint16_t bios_head_count() const { return (bios_dx >> 8) + 1; }
};
bool parse(const std::string& report, loader_view* view);

// The test loader with marker at its offset 5, which it reports.
std::string report_loader(uint8_t marker);
std::string bios_probe_sector();

} // namespace boot_disks

#endif
