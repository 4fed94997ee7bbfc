// The room a diskette has for the build, read from its FAT and root
// directory before anything is written to it.
#ifndef BUILDER_DISKETTE_SPACE_H
#define BUILDER_DISKETTE_SPACE_H

#include <cstdint>
#include <string>
#include <vector>

struct diskette_space {
  uint32_t cluster_bytes = 0;
  // Free now, together with what the files the build replaces hold.
  uint32_t free_clusters = 0;
  uint32_t free_root_entries = 0;
  // What a blank diskette of this format has.
  uint32_t data_clusters = 0;
  uint32_t root_entries = 0;

  uint32_t clusters_for(uint64_t bytes) const {
    return static_cast<uint32_t>((bytes + cluster_bytes - 1) / cluster_bytes);
  }
};

// sector_0 is the drive's boot sector as read, a FAT12/FAT16 one; the build
// replaces the files of replaced_names (the names it writes, "KELVANE.SYS").
// A failure kind (file_error) of reading the drive, 0 when measured.
uint8_t measure_diskette_space(const char* drive_path, const uint8_t* sector_0,
                               const std::vector<std::string>& replaced_names,
                               diskette_space* out);

#endif
