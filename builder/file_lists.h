// The lists of files a build copies onto the diskette.
#ifndef BUILDER_FILE_LISTS_H
#define BUILDER_FILE_LISTS_H

#include <cstdint>

struct file_list_entry {
  const char* source_name; // null ends a list
  // Null: the source name's part after its last backslash.
  const char* target_name;
  bool from_payload; // the payload archive; else the file system
};

// The boot loader, its configuration and the DOS programs, copied whole.
extern const file_list_entry boot_files[];

// The partition tool, written as the volume set "volmo1.bin", ...
struct program_list {
  file_list_entry entries[2];
};
program_list make_program_list();

constexpr uint64_t failed_size_sum = ~uint64_t(0);

// The sizes of all sources together, or failed_size_sum after showing
// "Datei %s nicht gefunden." for the first that cannot be opened or sized.
uint64_t sum_file_sizes(const file_list_entry* list);

// Copies every file of the list into the root of the drive, whole or (with
// split) as volume sets; a failure ends the list and is shown. The failure
// kind, 0 when all were copied.
uint8_t copy_file_list(const char* drive_path, const file_list_entry* list, bool split);

#endif
