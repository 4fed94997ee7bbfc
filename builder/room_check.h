// Whether the build can start on the diskette in the drive, found before
// sector 0 is written: the boot files and the first volume's header must
// fit; what of the program does not goes on to further diskettes.
#ifndef BUILDER_ROOM_CHECK_H
#define BUILDER_ROOM_CHECK_H

#include "builder/file_lists.h"

#include <cstdint>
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
  bool room = true;       // the boot files and volume 1's header fit
  uint32_t diskettes = 1; // the set's size as far as this diskette tells
};

room_verdict check_room(const char* drive_path, const uint8_t* sector_0,
                        const file_list_entry* program, const build_sizes& sizes);

#endif
