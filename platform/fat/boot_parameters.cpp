#include "platform/fat/boot_parameters.h"

#include "platform/core/byte_order.h"
#include "platform/fat/fat_layout.h"

namespace platform::fat {
namespace {

// Sectors a FAT may have beyond twice what its clusters need.
constexpr uint32_t fat_slack_sectors = 8;

bool power_of_two(uint32_t n) {
  return n != 0 && (n & (n - 1)) == 0;
}

} // namespace

bool parse_boot_parameters(const uint8_t* sector, boot_parameters* out) {
  boot_parameters p;
  p.bytes_per_sector = le16(sector + bpb_bytes_per_sector);
  p.sectors_per_cluster = sector[bpb_sectors_per_cluster];
  p.reserved_sectors = le16(sector + bpb_reserved_sectors);
  p.fat_count = sector[bpb_fat_count];
  p.root_entries = le16(sector + bpb_root_entries);
  p.total_sectors = le16(sector + bpb_total_sectors_16);
  if (p.total_sectors == 0)
    p.total_sectors = le32(sector + bpb_total_sectors_32);
  p.sectors_per_fat = le16(sector + bpb_sectors_per_fat);

  if (!power_of_two(p.bytes_per_sector) || p.bytes_per_sector < 512 || p.bytes_per_sector > 4096)
    return false;
  if (!power_of_two(p.sectors_per_cluster) || p.sectors_per_cluster > 128)
    return false;
  // A zero FAT size or root directory is the FAT32 layout.
  if (p.reserved_sectors == 0 || p.root_entries == 0 || p.sectors_per_fat == 0)
    return false;
  if (p.fat_count != 1 && p.fat_count != 2)
    return false;
  uint32_t root_sectors =
      (p.root_entries * dir_entry_size + p.bytes_per_sector - 1) / p.bytes_per_sector;
  uint64_t meta_sectors =
      uint64_t(p.reserved_sectors) + uint64_t(p.fat_count) * p.sectors_per_fat + root_sectors;
  if (p.total_sectors <= meta_sectors)
    return false;
  p.cluster_count = static_cast<uint32_t>((p.total_sectors - meta_sectors) / p.sectors_per_cluster);
  if (p.cluster_count == 0 || p.cluster_count >= 65525)
    return false;
  p.type = p.cluster_count < 4085 ? fat_type::fat12 : fat_type::fat16;

  // Every cluster needs its entry inside the FAT; a FAT far larger than its
  // clusters need is no layout a formatter makes.
  uint64_t entry_bits = p.type == fat_type::fat12 ? 12 : 16;
  uint64_t needed_bytes = ((uint64_t(p.cluster_count) + 2) * entry_bits + 7) / 8;
  p.used_fat_sectors =
      static_cast<uint32_t>((needed_bytes + p.bytes_per_sector - 1) / p.bytes_per_sector);
  if (p.sectors_per_fat < p.used_fat_sectors ||
      p.sectors_per_fat > 2 * p.used_fat_sectors + fat_slack_sectors)
    return false;

  p.root_offset = p.fat_offset(p.fat_count);
  p.root_bytes = p.root_entries * dir_entry_size;
  p.data_offset = (meta_sectors)*p.bytes_per_sector;
  p.cluster_bytes = p.sectors_per_cluster * p.bytes_per_sector;
  *out = p;
  return true;
}

bool fits_disk(const boot_parameters& parameters, uint64_t disk_bytes) {
  return uint64_t(parameters.total_sectors) * parameters.bytes_per_sector <= disk_bytes;
}

} // namespace platform::fat
