#include "builder/diskette_space.h"

#include "builder/removable_disk.h"
#include "platform/core/byte_order.h"
#include "platform/fat/boot_parameters.h"
#include "platform/fat/fat_layout.h"

#include <algorithm>
#include <cctype>

namespace {

using platform::fat::attribute_directory;
using platform::fat::attribute_long_name;
using platform::fat::attribute_volume_label;
using platform::fat::dir_attributes;
using platform::fat::dir_base_size;
using platform::fat::dir_entry_size;
using platform::fat::dir_extension;
using platform::fat::dir_extension_size;
using platform::fat::dir_file_size;
using platform::fat::dir_first_cluster;
using platform::fat::dir_name;
using platform::fat::dir_name_size;
using platform::fat::slot_deleted;
using platform::fat::slot_end;

constexpr uint8_t directory_or_label = attribute_directory | attribute_volume_label;

// "KELVANE.SYS" as the directory holds it: "KELVANE SYS".
std::string directory_name(const std::string& name) {
  std::string result(dir_name_size, ' ');
  const size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (size_t i = 0; i < base.size() && i < dir_base_size; ++i)
    result[dir_name + i] = static_cast<char>(toupper(static_cast<unsigned char>(base[i])));
  for (size_t i = 0; i < extension.size() && i < dir_extension_size; ++i)
    result[dir_extension + i] =
        static_cast<char>(toupper(static_cast<unsigned char>(extension[i])));
  return result;
}

uint8_t read_sectors_of(const char* drive_path, uint64_t offset, uint32_t bytes,
                        std::vector<uint8_t>* out) {
  const uint32_t count = (bytes + sector_size - 1) / sector_size;
  out->assign(size_t(count) * sector_size, 0);
  removable_disk disk(drive_path);
  disk.transfer(read_sectors, static_cast<uint32_t>(offset / sector_size), out->data(), count);
  return disk.error;
}

// The FAT12 entry straddles two bytes: the odd one's high nibbles.
uint32_t fat_entry(const platform::fat::boot_parameters& p, const std::vector<uint8_t>& fat,
                   uint32_t cluster) {
  if (p.type == platform::fat::fat_type::fat16)
    return platform::le16(&fat[size_t(cluster) * 2]);
  const uint32_t pair = platform::le16(&fat[size_t(cluster) * 3 / 2]);
  return cluster & 1 ? pair >> 4 : pair & 0xFFF;
}

} // namespace

uint8_t measure_diskette_space(const char* drive_path, const uint8_t* sector_0,
                               const std::vector<std::string>& replaced_names,
                               diskette_space* out) {
  platform::fat::boot_parameters p;
  if (!platform::fat::parse_boot_parameters(sector_0, &p))
    return bad_format;
  std::vector<uint8_t> fat, root;
  uint8_t kind =
      read_sectors_of(drive_path, p.fat_offset(0), p.used_fat_sectors * p.bytes_per_sector, &fat);
  if (kind == file_ok)
    kind = read_sectors_of(drive_path, p.root_offset, p.root_bytes, &root);
  if (kind != file_ok)
    return kind;
  // The used part of the FAT holds every cluster's entry.
  fat.resize(std::max<size_t>(fat.size(), (size_t(p.last_cluster()) + 1) * 2));
  *out = diskette_space();
  out->cluster_bytes = p.cluster_bytes;
  out->data_clusters = p.cluster_count;
  out->root_entries = p.root_entries;
  for (uint32_t cluster = 2; cluster <= p.last_cluster(); ++cluster)
    out->free_clusters += fat_entry(p, fat, cluster) == 0;

  std::vector<std::string> names;
  for (const std::string& name : replaced_names)
    names.push_back(directory_name(name));
  for (uint32_t at = 0; at + dir_entry_size <= p.root_bytes; at += dir_entry_size) {
    const uint8_t* entry = &root[at];
    if (entry[dir_name] == slot_end) {
      out->free_root_entries += (p.root_bytes - at) / dir_entry_size;
      break;
    }
    if (entry[dir_name] == slot_deleted) {
      ++out->free_root_entries;
      continue;
    }
    const uint8_t attributes = entry[dir_attributes];
    if (attributes == attribute_long_name || attributes & directory_or_label)
      continue;
    const std::string name(reinterpret_cast<const char*>(entry + dir_name), dir_name_size);
    if (std::find(names.begin(), names.end(), name) == names.end())
      continue;
    // Rewritten in place: its entry stays, its clusters come free.
    ++out->free_root_entries;
    if (platform::le16(entry + dir_first_cluster) >= 2)
      out->free_clusters += out->clusters_for(platform::le32(entry + dir_file_size));
  }
  out->free_clusters = std::min(out->free_clusters, out->data_clusters);
  return file_ok;
}
