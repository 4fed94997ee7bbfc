#include "platform/fat/fat_table.h"

#include "platform/core/byte_order.h"
#include "platform/fat/change_log.h"
#include "platform/fat/floppy_disk.h"
#include "platform/win32/win32_errors.h"

#include <algorithm>

namespace platform::fat {

DWORD fat_table::load(floppy_disk& disk, const boot_parameters& parameters) {
  parameters_ = parameters;
  type_ = parameters.type;
  // Only the part the clusters use: the rest of an oversized FAT is never read.
  bytes_.assign(size_t(parameters.used_fat_sectors) * parameters.bytes_per_sector, 0);
  dirty_sectors_.assign(parameters.used_fat_sectors, false);
  DWORD error = disk.read_metadata(parameters.fat_offset(0), bytes_.data(), bytes_.size());
  if (error != ERROR_SUCCESS)
    return error;
  on_disk_ = bytes_;
  unstored_ = false;
  lowest_free_ = 2;
  free_count_ = 0;
  for (uint32_t cluster = 2; cluster <= parameters.last_cluster(); ++cluster)
    if (get(cluster) == 0)
      ++free_count_;
  return ERROR_SUCCESS;
}

bool fat_table::unchanged_on(const floppy_disk& disk) {
  scratch_.resize(on_disk_.size());
  return disk.read(parameters_.fat_offset(0), scratch_.data(), scratch_.size()) == ERROR_SUCCESS &&
         scratch_ == on_disk_;
}

uint32_t fat_table::get(uint32_t cluster) const {
  if (type_ == fat_type::fat16)
    return le16(&bytes_[cluster * 2]);
  uint32_t at = cluster + cluster / 2;
  uint32_t pair = le16(&bytes_[at]);
  return cluster & 1 ? pair >> 4 : pair & 0xFFF;
}

void fat_table::set(uint32_t cluster, uint32_t value) {
  uint32_t old = get(cluster);
  if (old == 0 && value != 0) {
    --free_count_;
  } else if (old != 0 && value == 0) {
    ++free_count_;
    lowest_free_ = std::min(lowest_free_, cluster);
  }
  if (type_ == fat_type::fat16) {
    put16(&bytes_[cluster * 2], static_cast<uint16_t>(value));
    mark_dirty(cluster * 2);
    mark_dirty(cluster * 2 + 1);
    return;
  }
  // A FAT12 entry shares a byte with its neighbour and may straddle two sectors.
  uint32_t at = cluster + cluster / 2;
  if (cluster & 1) {
    bytes_[at] = (bytes_[at] & 0x0F) | ((value << 4) & 0xF0);
    bytes_[at + 1] = (value >> 4) & 0xFF;
  } else {
    bytes_[at] = value & 0xFF;
    bytes_[at + 1] = (bytes_[at + 1] & 0xF0) | ((value >> 8) & 0x0F);
  }
  mark_dirty(at);
  mark_dirty(at + 1);
}

void fat_table::mark_dirty(uint32_t byte) {
  dirty_sectors_[byte / parameters_.bytes_per_sector] = true;
  unstored_ = true;
}

bool fat_table::chain(uint32_t first, std::vector<uint32_t>* out) const {
  out->clear();
  if (first == 0)
    return true;
  uint32_t cluster = first;
  for (;;) {
    if (cluster < 2 || cluster > parameters_.last_cluster() ||
        out->size() >= parameters_.cluster_count)
      return false;
    out->push_back(cluster);
    uint32_t next = get(cluster);
    if (is_end(next))
      return true;
    cluster = next;
  }
}

bool fat_table::chain_is(uint32_t first, const std::vector<uint32_t>& clusters) const {
  uint32_t cluster = first;
  for (size_t i = 0; i < clusters.size(); ++i) {
    if (clusters[i] != cluster || cluster < 2 || cluster > parameters_.last_cluster())
      return false;
    cluster = get(cluster);
  }
  return !clusters.empty() && is_end(cluster);
}

bool fat_table::find_free(uint32_t count, std::vector<uint32_t>* out) const {
  out->clear();
  if (count > free_count_)
    return false;
  for (uint32_t cluster = lowest_free_;
       out->size() < count && cluster <= parameters_.last_cluster(); ++cluster) {
    if (get(cluster) != 0)
      continue;
    if (out->empty())
      lowest_free_ = cluster;
    out->push_back(cluster);
  }
  return out->size() == count;
}

void fat_table::link(const std::vector<uint32_t>& clusters) {
  for (size_t i = 0; i < clusters.size(); ++i)
    set(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : end_of_chain());
}

void fat_table::release(const std::vector<uint32_t>& clusters, size_t from) {
  for (size_t i = from; i < clusters.size(); ++i)
    set(clusters[i], 0);
}

DWORD fat_table::store(floppy_disk& disk, change_log& log) {
  uint32_t sector_bytes = parameters_.bytes_per_sector;
  for (uint32_t first = 0; first < dirty_sectors_.size();) {
    if (!dirty_sectors_[first]) {
      ++first;
      continue;
    }
    uint32_t end = first;
    while (end < dirty_sectors_.size() && dirty_sectors_[end])
      ++end;
    size_t at = size_t(first) * sector_bytes, length = size_t(end - first) * sector_bytes;
    for (uint32_t copy = 0; copy < parameters_.fat_count; ++copy) {
      DWORD error = log.write(disk, parameters_.fat_offset(copy) + at, bytes_.data() + at,
                              on_disk_.data() + at, length);
      if (error != ERROR_SUCCESS)
        return error;
    }
    std::copy(bytes_.begin() + at, bytes_.begin() + at + length, on_disk_.begin() + at);
    std::fill(dirty_sectors_.begin() + first, dirty_sectors_.begin() + end, false);
    first = end;
  }
  unstored_ = false;
  return ERROR_SUCCESS;
}

} // namespace platform::fat
