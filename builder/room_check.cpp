#include "builder/room_check.h"

#include "builder/diskette_space.h"
#include "builder/volume_header.h"
#include "payload/payload_files.h"

#include <memory>
#include <string>

namespace {

std::vector<std::string> target_names(const file_list_entry* boot, const file_list_entry* program) {
  std::vector<std::string> names;
  for (const file_list_entry* entry = boot; entry->source_name; ++entry)
    names.push_back(entry->target_name ? entry->target_name : entry->source_name);
  for (const file_list_entry* entry = program; entry->source_name; ++entry)
    names.push_back(std::string(entry->target_name) + "1.bin");
  return names;
}

// Data bytes the volumes after the first hold on blank diskettes of this format.
uint32_t later_diskettes(const diskette_space& space, uint64_t left) {
  const uint64_t per_diskette =
      uint64_t(space.data_clusters) * space.cluster_bytes - volume_header_size;
  return static_cast<uint32_t>((left + per_diskette - 1) / per_diskette);
}

} // namespace

build_sizes sizes_of(const file_list_entry* boot, const file_list_entry* program) {
  build_sizes sizes;
  for (const file_list_entry* list : {boot, program})
    for (const file_list_entry* entry = list; entry->source_name; ++entry) {
      std::unique_ptr<input_file> member(open_archived(entry->source_name));
      if (!member || member->error != file_ok)
        return build_sizes();
      const uint64_t size = static_cast<uint64_t>(member->size());
      if (list == boot)
        sizes.boot_files.push_back(size);
      else
        sizes.program = size;
    }
  sizes.known = true;
  return sizes;
}

room_verdict check_room(const char* drive_path, const uint8_t* sector_0,
                        const file_list_entry* program, const build_sizes& sizes) {
  room_verdict verdict;
  if (!sizes.known)
    return verdict;
  std::vector<std::string> names = target_names(boot_files, program);
  diskette_space space;
  verdict.kind = measure_diskette_space(drive_path, sector_0, names, &space);
  if (verdict.kind != 0)
    return verdict;

  uint64_t boot_clusters = 0;
  for (uint64_t size : sizes.boot_files)
    boot_clusters += space.clusters_for(size);
  // Volume 1 begins with its header; the rest of the program may span.
  verdict.room =
      boot_clusters + space.clusters_for(first_volume_header_size) <= space.free_clusters &&
      names.size() <= space.free_root_entries;
  const uint64_t first_volume_bytes =
      space.free_clusters > boot_clusters
          ? (space.free_clusters - boot_clusters) * space.cluster_bytes - first_volume_header_size
          : 0;
  if (sizes.program > first_volume_bytes)
    verdict.diskettes = 1 + later_diskettes(space, sizes.program - first_volume_bytes);
  return verdict;
}
