#include "builder/file_lists.h"

#include "builder/build_face.h"
#include "builder/build_texts.h"
#include "builder/copy_file.h"
#include "payload/global_file_space.h"
#include "payload/payload_files.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr size_t target_path_size = 260;
char target_path[target_path_size];

std::unique_ptr<input_file> open_source(const file_list_entry& entry) {
  return std::unique_ptr<input_file>(entry.from_payload
                                         ? open_archived(entry.source_name)
                                         : global_file_space->open_read(entry.source_name));
}

const char* target_name_of(const file_list_entry& entry) {
  if (entry.target_name)
    return entry.target_name;
  const char* slash = strrchr(entry.source_name, '\\');
  return slash ? slash + 1 : entry.source_name;
}

// The failure kind of a source that did not open. A payload member leaves
// its code in the archive, not in the file space: then a kind of our own,
// shown with the generic message.
uint8_t open_failure() {
  uint8_t kind = global_file_space->error;
  global_file_space->error = file_ok;
  return kind != file_ok ? kind : uint8_t(not_supported);
}

// Opens the entry's source and copies it to the drive's root.
uint8_t copy_entry(const char* drive_path, const file_list_entry& entry, bool split) {
  std::unique_ptr<input_file> source = open_source(entry);
  target_path[0] = '\0';
  if (!source)
    return open_failure();
  snprintf(target_path, target_path_size, "%s%s", drive_path, target_name_of(entry));
  show_copying(entry.source_name);
  return copy_file(source.get(), entry.source_name, drive_path, target_path, split);
}

} // namespace

const file_list_entry boot_files[] = {
    {"kelvane.sys", nullptr, true}, {"kelvane.cfg", nullptr, true}, {"splash.run", nullptr, true},
    {"mouse.com", nullptr, true},   {"ramdisk.exe", nullptr, true}, {nullptr, nullptr, false},
};

program_list make_program_list() {
  static const char program_source[] = "volmo.exe";
  static const char program_target[] = "volmo";
  static const bool program_from_payload = true;
  return {{{program_source, program_target, program_from_payload}, {nullptr, nullptr, false}}};
}

uint64_t sum_file_sizes(const file_list_entry* list) {
  uint64_t sum = 0;
  for (const file_list_entry* entry = list; entry->source_name; ++entry) {
    std::unique_ptr<input_file> source = open_source(*entry);
    bool failed = !source;
    if (source) {
      sum += static_cast<uint64_t>(source->size());
      failed = source->error != file_ok;
    }
    if (failed) {
      show_error(build_text::file_not_found, entry->source_name);
      return failed_size_sum;
    }
  }
  return sum;
}

uint8_t copy_file_list(const char* drive_path, const file_list_entry* list, bool split) {
  uint8_t kind = file_ok;
  const file_list_entry* entry = list;
  for (; entry->source_name; ++entry) {
    kind = copy_entry(drive_path, *entry, split);
    if (kind != file_ok)
      break;
  }
  if (kind != file_ok && kind != cancelled)
    show_failure(kind, target_path, entry->source_name, drive_path);
  free_copy_buffer();
  return kind;
}
