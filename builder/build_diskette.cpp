#include "builder/build_diskette.h"

#include "builder/boot_sector_image.h"
#include "builder/build_face.h"
#include "builder/build_texts.h"
#include "builder/file_lists.h"
#include "builder/removable_disk.h"
#include "builder/room_check.h"
#include "language/own_text.h"
#include "payload/global_file_space.h"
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

std::string drive_name(const char* drive_path) {
  return current_build_face().drive_name(drive_path);
}

// The diskette holds no file system the build can write to; as the check
// of the command line says it.
bool ask_for_formatted_diskette(const char* drive_path) {
  return ask_other_diskette(
      own_format("The diskette in drive %s is not formatted: it holds no FAT file system "
                 "(FAT12 or FAT16). Nothing has been written to it.",
                 drive_name(drive_path).c_str()));
}

uint8_t read_sector_0(const char* drive_path, uint8_t* sector) {
  uint8_t kind = file_ok;
  for (int other_tries = 0;;) {
    wait_cursor_on();
    kind = read_boot_sector(drive_path, sector);
    if (kind == file_ok && !is_fat_boot_sector(sector))
      kind = bad_format;
    if (kind == file_ok)
      break;
    if (kind == bad_format) {
      if (ask_for_formatted_diskette(drive_path))
        continue;
      break;
    }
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

// Whether the build can start, before anything is written: 0, disk_full
// when the user gives up, or read_again for the diskette now in the drive.
// A diskette without room for the boot files fails as their copy would.
uint8_t check_fit(const char* drive_path, const uint8_t* sector, const file_list_entry* program,
                  const build_sizes& sizes) {
  room_verdict verdict = check_room(drive_path, sector, program, sizes);
  // A FAT that cannot be read fails the copy, which says so itself.
  if (verdict.kind != file_ok)
    return file_ok;
  if (!verdict.room) {
    show_failure(disk_full, nullptr, nullptr, drive_path);
    return ask_repeat_build() ? read_again : uint8_t(disk_full);
  }
  expect_diskettes(verdict.diskettes);
  return file_ok;
}

// Sector 0 read, the room checked, its jump and boot code replaced, written back.
uint8_t rewrite_boot_sector(const char* drive_path, uint8_t* sector,
                            const file_list_entry* program, const build_sizes& sizes) {
  for (;;) {
    show_build_status(build_text::reading_boot_sector);
    uint8_t kind = read_sector_0(drive_path, sector);
    if (kind == file_ok)
      kind = check_fit(drive_path, sector, program, sizes);
    close_status();
    if (kind == read_again)
      continue;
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
  // Each list names its own missing member.
  const uint64_t boot = sum_file_sizes(boot_files);
  const uint64_t rest = sum_file_sizes(program);
  const bool failed = boot == failed_size_sum || rest == failed_size_sum;
  return static_cast<uint32_t>(failed ? failed_size_sum : boot + rest);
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

// How many of the files of a boot diskette are on the drive.
uint32_t files_on(const char* drive_path, const file_list_entry* program, uint32_t* of) {
  uint32_t present = 0;
  *of = 0;
  for (const file_list_entry* list : {boot_files, program})
    for (const file_list_entry* entry = list; entry->source_name; ++entry, ++*of) {
      std::string path = std::string(drive_path) +
                         (entry->target_name ? entry->target_name : entry->source_name);
      if (list == program)
        path += "1.bin";
      std::unique_ptr<input_file> file(global_file_space->open_read(path.c_str()));
      global_file_space->error = file_ok;
      present += file != nullptr;
    }
  return present;
}

// A stopped build leaves each diskette a sound file system, but no boot
// diskette: the user must not take it for one.
void tell_stopped(const char* drive_path, const file_list_entry* program) {
  const build_progress& progress = current_progress();
  if (progress.diskette() > 1) {
    tell(own_format("The build was stopped at diskette %u of the set. The set is incomplete and "
                    "cannot start a computer; build the whole set again to use it.",
                    progress.diskette()));
    return;
  }
  uint32_t files = 0;
  const uint32_t present = files_on(drive_path, program, &files);
  tell(own_format("The build was stopped. The diskette in drive %s has the new boot code and %u "
                  "of the %u files of a boot diskette: it is not usable and cannot start a "
                  "computer. Build it again to use it.",
                  drive_name(drive_path).c_str(), present, files));
}

} // namespace

bool build_diskette(const char* drive_path) {
  program_list program = make_program_list();
  expect_diskettes(1);
  wait_cursor_on();
  show_build_status(build_text::initialising);
  uint32_t total = total_bytes(program.entries);
  const build_sizes sizes = sizes_of(boot_files, program.entries);
  close_status();

  std::unique_ptr<uint8_t[]> sector(new uint8_t[sector_size]);
  uint8_t kind = file_ok;
  for (;;) {
    kind = rewrite_boot_sector(drive_path, sector.get(), program.entries, sizes);
    if (kind != file_ok)
      break;
    kind = copy_lists(drive_path, program.entries, total);
    if (kind == cancelled && stop_requested())
      tell_stopped(drive_path, program.entries);
    if (kind == file_ok || kind == cancelled || !ask_repeat_build())
      break;
  }
  current_build_face().end_work();
  return kind == file_ok;
}
