// The file allocation table, held in memory from the first copy on disk as
// far as its clusters use it. Changes are remembered by sector and stored to
// every copy at once.
#ifndef PLATFORM_FAT_FAT_TABLE_H
#define PLATFORM_FAT_FAT_TABLE_H

#include "platform/fat/boot_parameters.h"
#include "platform/win32/win32_types.h"

#include <cstdint>
#include <vector>

namespace platform::fat {

class change_log;
class floppy_disk;

class fat_table {
public:
  DWORD load(floppy_disk& disk, const boot_parameters& parameters);
  // Whether the first copy on disk still holds what was loaded and stored.
  bool unchanged_on(const floppy_disk& disk);
  bool has_unstored_changes() const { return unstored_; }

  uint32_t get(uint32_t cluster) const;
  void set(uint32_t cluster, uint32_t value);
  uint32_t end_of_chain() const { return type_ == fat_type::fat12 ? 0xFFF : 0xFFFF; }

  // The clusters of a chain in order; false when the chain is damaged (it
  // leaves the disk, runs into a free or bad cluster, or loops).
  bool chain(uint32_t first, std::vector<uint32_t>* out) const;
  // Whether the chain from first is exactly clusters.
  bool chain_is(uint32_t first, const std::vector<uint32_t>& clusters) const;

  // Finds count free clusters, lowest first, without taking them yet; false
  // when fewer are free.
  bool find_free(uint32_t count, std::vector<uint32_t>* out) const;

  // Links clusters into one chain ending there and takes them.
  void link(const std::vector<uint32_t>& clusters);
  // Gives every cluster of the list back.
  void release(const std::vector<uint32_t>& clusters, size_t from);

  // Writes the changed sectors to every copy, through the call's log.
  DWORD store(floppy_disk& disk, change_log& log);

private:
  bool is_end(uint32_t value) const { return value >= (end_of_chain() & ~7u); }
  void mark_dirty(uint32_t byte);

  boot_parameters parameters_;
  fat_type type_ = fat_type::fat12;
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> on_disk_; // as the copies hold it
  std::vector<bool> dirty_sectors_;
  bool unstored_ = false;
  uint32_t free_count_ = 0;
  // No cluster below it is free: searches for free clusters start there.
  mutable uint32_t lowest_free_ = 2;
  std::vector<uint8_t> scratch_; // for unchanged_on
};

} // namespace platform::fat

#endif
