#include "builder/build_diskette.h"

#include "builder/boot_sector_image.h"
#include "builder/build_face.h"
#include "builder/build_texts.h"
#include "builder/file_lists.h"
#include "builder/removable_disk.h"
#include "platform/fat/boot_parameters.h"

#include <cstring>
#include <memory>

namespace {

// Kinds that should not come from a sector transfer are tried again this
// often before the step counts as failed; some never change.
constexpr int other_kind_tries = 5;

// Not a kind of file_error: the write asked for another diskette, whose
// sector 0 is read before anything is written to it.
constexpr uint8_t read_again = 0xFF;

void show_build_status(int entry) {
  show_status(catalogue_string(build_text::builder_title), catalogue_string(entry));
}

void wait_cursor_on() {
  current_build_face().begin_work();
}

// Only a FAT file system's boot sector is ours to rewrite; a drive can hold
// any disk.
bool is_fat_boot_sector(const uint8_t* sector) {
  platform::fat::boot_parameters parameters;
  return platform::fat::parse_boot_parameters(sector, &parameters) &&
         parameters.bytes_per_sector == sector_size;
}

uint8_t read_sector_0(const char* drive_path, uint8_t* sector) {
  uint8_t kind = file_ok;
  for (int other_tries = 0;;) {
    wait_cursor_on();
    kind = read_boot_sector(drive_path, sector);
    if (kind == file_ok && !is_fat_boot_sector(sector))
      kind = read_failed;
    if (kind == file_ok)
      break;
    if (kind == not_ready) {
      if (ask_insert_diskette(drive_path))
        continue;
      break;
    }
    // A device the user may neither read nor write answers as write-protected.
    if (kind == write_protected) {
      if (ask_remove_write_protection(drive_path))
        continue;
      break;
    }
    if (kind == read_failed || ++other_tries == other_kind_tries) {
      show_error(build_text::boot_sector_unread);
      kind = read_failed;
      break;
    }
  }
  return kind;
}

// 0, a failure kind, or read_again.
uint8_t write_sector_0(const char* drive_path, uint8_t* sector) {
  memcpy(sector, boot_sector_image, 3);
  memcpy(sector + 62, boot_sector_image + 62, 448);
  uint8_t kind = file_ok;
  for (int other_tries = 0;;) {
    wait_cursor_on();
    kind = write_boot_sector(drive_path, sector);
    if (kind == file_ok)
      break;
    if (kind == write_protected || kind == not_ready) {
      bool again = kind == write_protected ? ask_remove_write_protection(drive_path)
                                           : ask_insert_diskette(drive_path);
      // The diskette may be another one now.
      if (again)
        kind = read_again;
      break;
    }
    if (kind == write_failed || ++other_tries == other_kind_tries) {
      show_error(build_text::boot_sector_unwritten);
      kind = write_failed;
      break;
    }
  }
  return kind;
}

// Sector 0 read, its jump and boot code replaced, written back.
uint8_t rewrite_boot_sector(const char* drive_path, uint8_t* sector) {
  for (;;) {
    show_build_status(build_text::reading_boot_sector);
    uint8_t kind = read_sector_0(drive_path, sector);
    close_status();
    if (kind != file_ok)
      return kind;
    show_build_status(build_text::writing_boot_sector);
    kind = write_sector_0(drive_path, sector);
    close_status();
    if (kind != read_again)
      return kind;
  }
}

uint32_t total_bytes(const file_list_entry* program) {
  uint64_t boot = sum_file_sizes(boot_files);
  uint64_t rest = boot == failed_size_sum ? failed_size_sum : sum_file_sizes(program);
  return static_cast<uint32_t>(rest == failed_size_sum ? failed_size_sum : boot + rest);
}

uint8_t copy_lists(const char* drive_path, const file_list_entry* program, uint32_t total) {
  wait_cursor_on();
  show_progress(catalogue_string(build_text::builder_title), total);
  uint8_t kind = copy_file_list(drive_path, boot_files, false);
  if (kind == file_ok)
    kind = copy_file_list(drive_path, program, true);
  close_status();
  return kind;
}

} // namespace

bool build_diskette(const char* drive_path) {
  program_list program = make_program_list();
  wait_cursor_on();
  show_build_status(build_text::initialising);
  uint32_t total = total_bytes(program.entries);
  close_status();

  std::unique_ptr<uint8_t[]> sector(new uint8_t[sector_size]);
  uint8_t kind = file_ok;
  for (;;) {
    kind = rewrite_boot_sector(drive_path, sector.get());
    if (kind != file_ok)
      break;
    kind = copy_lists(drive_path, program.entries, total);
    if (kind == file_ok || kind == cancelled || !ask_repeat_build())
      break;
  }
  current_build_face().end_work();
  return kind == file_ok;
}
