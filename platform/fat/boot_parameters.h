// The BIOS parameter block in sector 0 and the layout it implies.
#ifndef PLATFORM_FAT_BOOT_PARAMETERS_H
#define PLATFORM_FAT_BOOT_PARAMETERS_H

#include <cstdint>

namespace platform::fat {

enum class fat_type { fat12, fat16 };

struct boot_parameters {
  uint32_t bytes_per_sector = 0;
  uint32_t sectors_per_cluster = 0;
  uint32_t reserved_sectors = 0;
  uint32_t fat_count = 0;
  uint32_t root_entries = 0;
  uint32_t total_sectors = 0;
  uint32_t sectors_per_fat = 0;

  // Derived. The type follows from the cluster count alone, whatever the
  // label in the boot sector says.
  fat_type type = fat_type::fat12;
  uint32_t cluster_count = 0;    // clusters 2 .. cluster_count + 1 hold data
  uint32_t used_fat_sectors = 0; // the part of each FAT copy its clusters need
  uint64_t root_offset = 0;
  uint32_t root_bytes = 0;
  uint64_t data_offset = 0;
  uint32_t cluster_bytes = 0;

  uint64_t fat_offset(uint32_t copy) const {
    return (uint64_t(reserved_sectors) + uint64_t(copy) * sectors_per_fat) * bytes_per_sector;
  }
  uint64_t cluster_offset(uint32_t cluster) const {
    return data_offset + uint64_t(cluster - 2) * cluster_bytes;
  }
  uint32_t last_cluster() const { return cluster_count + 1; }
};

// Reads a DOS 3.x or 4.x parameter block (with or without the extended
// part, total sectors in either field). False for anything that is not a
// FAT12 or FAT16 file system this layer can work on, FAT32 layouts included.
bool parse_boot_parameters(const uint8_t* sector, boot_parameters* out);

// Whether the whole volume lies on a disk of disk_bytes: nothing past the
// disk's end may read as zeros, and no write may make an image grow.
bool fits_disk(const boot_parameters& parameters, uint64_t disk_bytes);

} // namespace platform::fat

#endif
