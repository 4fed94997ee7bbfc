// Whether the build fits on the diskette in the drive, found before sector
// 0 is written: the boot files and the first volume of the program (the
// whole program when a blank diskette of this format would hold it all).
#ifndef BUILDER_ROOM_CHECK_H
#define BUILDER_ROOM_CHECK_H

#include "builder/file_lists.h"

#include <cstdint>
#include <string>
#include <vector>

struct build_sizes {
  std::vector<uint64_t> boot_files;
  uint64_t program = 0;
  bool known = false; // a member could not be sized: nothing to check
};

// The sizes of the members the build copies.
build_sizes sizes_of(const file_list_entry* boot, const file_list_entry* program);

struct room_verdict {
  uint8_t kind = 0;       // a failure kind of reading the drive, else 0
  std::string shortage;   // what does not fit and how much is needed; empty when it fits
  uint32_t diskettes = 1; // the set's size as far as this diskette tells
};

// drive_name is how messages name the drive.
room_verdict check_room(const char* drive_path, const std::string& drive_name,
                        const uint8_t* sector_0, const file_list_entry* program,
                        const build_sizes& sizes);

#endif
