#include "platform/fat/fat_volume.h"

#include "platform/fat/device_file.h"
#include "platform/fat/directory.h"
#include "platform/fat/disk_call.h"
#include "platform/fat/fat_file.h"
#include "platform/fat/file_system.h"
#include "platform/fat/floppy_disk.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"

#include <algorithm>
#include <ctime>

namespace platform::fat {
namespace {

// The directory holding a path's last component and, when it exists, the
// entry the component names.
struct place {
  directory* parent = nullptr;
  std::string leaf;
  named_entry named;
  bool exists = false;

  DWORD find(file_system& fs, const std::string& path) {
    DWORD error = fs.open_parent(path, &parent, &leaf);
    if (error == ERROR_SUCCESS)
      exists = parent->find(leaf, &named);
    return error;
  }
  uint64_t offset() const { return parent->slot_offset(named.slot); }
};

// Mounts the disk for a change and finds the place of path on it.
DWORD mount_and_find(const std::string& disk_path, const std::string& path, disk_call* m,
                     place* p) {
  DWORD error = m->begin(disk_path, true);
  return error != ERROR_SUCCESS ? error : p->find(m->fs(), path);
}

// The same for a path that must name an existing entry.
DWORD mount_and_find_existing(const std::string& disk_path, const std::string& path, disk_call* m,
                              place* p) {
  DWORD error = mount_and_find(disk_path, path, m, p);
  return error == ERROR_SUCCESS && !p->exists ? ERROR_FILE_NOT_FOUND : error;
}

uint32_t win32_attributes(const directory_entry& entry) {
  uint32_t attributes = entry.attributes() &
                        (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                         FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// A file is its entry's place on its disk.
std::string entry_identity(const floppy_disk& disk, uint64_t entry_offset) {
  return disk.identity() + "@" + std::to_string(entry_offset);
}

entry_info info_of(const floppy_disk& disk, const directory& parent, const named_entry& named) {
  entry_info info;
  info.name = named.display_name();
  info.short_name = named.entry.short_name();
  info.attributes = win32_attributes(named.entry);
  info.size = named.entry.is_directory() ? 0 : named.entry.size();
  info.modified = named.entry.modified();
  info.identity = entry_identity(disk, parent.slot_offset(named.slot));
  return info;
}

directory_entry new_entry(const uint8_t name[dir_name_size], uint8_t case_bits,
                          uint8_t attributes) {
  directory_entry entry;
  entry.set_name(name, case_bits);
  entry.bytes[dir_attributes] = attributes;
  entry.stamp_created(time(nullptr));
  return entry;
}

// Whether a directory lies at or below the directory of cluster ancestor.
DWORD is_within(file_system& fs, directory* dir, uint32_t ancestor, bool* within) {
  for (uint32_t steps = 0; dir->cluster() != 0; ++steps) {
    if (dir->cluster() == ancestor) {
      *within = true;
      return ERROR_SUCCESS;
    }
    if (steps > fs.parameters().cluster_count)
      return ERROR_FILE_CORRUPT;
    DWORD error = fs.directory_at(dir->parent_cluster(), &dir);
    if (error != ERROR_SUCCESS)
      return error;
  }
  *within = false;
  return ERROR_SUCCESS;
}

} // namespace

DWORD fat_volume::stat(const std::string& path, entry_info* out) {
  disk_call m;
  DWORD error = m.begin(disk_path_, false);
  if (error != ERROR_SUCCESS)
    return error;
  if (path.empty()) {
    *out = entry_info();
    out->attributes = FILE_ATTRIBUTE_DIRECTORY;
    out->identity = m.disk().identity() + "@root";
    return ERROR_SUCCESS;
  }
  place p;
  error = p.find(m.fs(), path);
  if (error == ERROR_SUCCESS && !p.exists)
    error = ERROR_FILE_NOT_FOUND;
  if (error == ERROR_SUCCESS)
    *out = info_of(m.disk(), *p.parent, p.named);
  return error;
}

DWORD fat_volume::open(const std::string& path, bool write, open_disposition disposition,
                       std::unique_ptr<volume_file>* out) {
  std::string identity;
  return open_admitted(
      path, write, disposition, [](const entry_info*) { return DWORD(ERROR_SUCCESS); }, out,
      &identity);
}

DWORD fat_volume::open_admitted(const std::string& path, bool write, open_disposition disposition,
                                const open_admission& admit, std::unique_ptr<volume_file>* out,
                                std::string* identity) {
  if (path.empty())
    return ERROR_ACCESS_DENIED;
  bool truncating = disposition == open_disposition::create_always ||
                    disposition == open_disposition::truncate_existing;
  disk_call m;
  DWORD error = m.begin(disk_path_, write || disposition != open_disposition::open_existing);
  // On a protected diskette a file that is there still opens for reading.
  bool only_if_existing =
      error == ERROR_WRITE_PROTECT && !write && disposition == open_disposition::open_always;
  if (only_if_existing)
    error = m.begin(disk_path_, false);
  place p;
  if (error == ERROR_SUCCESS)
    error = p.find(m.fs(), path);
  if (error == ERROR_SUCCESS && only_if_existing && !p.exists)
    error = ERROR_WRITE_PROTECT;
  if (error != ERROR_SUCCESS)
    return error;

  entry_info existing;
  if (p.exists)
    existing = info_of(m.disk(), *p.parent, p.named);
  error = admit(p.exists ? &existing : nullptr);
  if (error != ERROR_SUCCESS)
    return error;

  uint64_t offset = 0;
  directory_entry entry;
  if (p.exists) {
    entry = p.named.entry;
    offset = p.offset();
    if (entry.is_directory())
      return ERROR_ACCESS_DENIED;
    if (disposition == open_disposition::create_new)
      return ERROR_FILE_EXISTS;
    if ((write || truncating) && (entry.attributes() & attribute_read_only))
      return ERROR_ACCESS_DENIED;
    if (truncating && (entry.size() != 0 || entry.first_cluster() != 0))
      error = m.fs().finish(m.fs().resize(offset, &entry, 0));
  } else {
    if (disposition == open_disposition::open_existing ||
        disposition == open_disposition::truncate_existing)
      return ERROR_FILE_NOT_FOUND;
    uint8_t name[dir_name_size], case_bits;
    if (!make_short_name(p.leaf, name, &case_bits))
      return ERROR_INVALID_NAME;
    entry = new_entry(name, case_bits, attribute_archive);
    // A new empty file refers to nothing: its entry may wait with its data.
    m.disk().defer_writes(true);
    error = m.fs().finish(p.parent->add(entry, &offset));
  }
  if (error != ERROR_SUCCESS)
    return error;
  *identity = entry_identity(m.disk(), offset);
  out->reset(new fat_file(disk_path_, m.shared_disk(), offset, entry, write));
  return ERROR_SUCCESS;
}

DWORD fat_volume::remove(const std::string& path) {
  disk_call m;
  place p;
  DWORD error = mount_and_find_existing(disk_path_, path, &m, &p);
  if (error != ERROR_SUCCESS)
    return error;
  if (p.named.entry.is_directory() || (p.named.entry.attributes() & attribute_read_only))
    return ERROR_ACCESS_DENIED;
  // A damaged chain is found before anything changes: the file stays.
  std::vector<uint32_t> clusters;
  if (!m.fs().fat().chain(p.named.entry.first_cluster(), &clusters))
    return ERROR_FILE_CORRUPT;
  error = p.parent->erase(p.named);
  if (error == ERROR_SUCCESS && !clusters.empty())
    error = m.fs().release(p.named.entry.first_cluster());
  return m.fs().finish(error);
}

DWORD fat_volume::rename(const std::string& from, const std::string& to) {
  disk_call m;
  place source, target;
  DWORD error = mount_and_find_existing(disk_path_, from, &m, &source);
  if (error == ERROR_SUCCESS)
    error = target.find(m.fs(), to);
  if (error != ERROR_SUCCESS)
    return error;

  bool same_directory = source.parent == target.parent;
  // Only a change of letter case may find the source itself.
  if (target.exists && !(same_directory && target.named.slot == source.named.slot))
    return ERROR_ALREADY_EXISTS;
  uint8_t name[dir_name_size], case_bits;
  if (!make_short_name(target.leaf, name, &case_bits))
    return ERROR_INVALID_NAME;
  directory_entry moved = source.named.entry;
  moved.set_name(name, case_bits);
  if (same_directory)
    return m.fs().finish(source.parent->replace(source.named, moved));

  // The new entry first, then ".." of a moved directory, then the old entry
  // goes: a directory never ends up inside itself.
  uint32_t cluster = moved.first_cluster();
  if (moved.is_directory()) {
    bool within = false;
    error = is_within(m.fs(), target.parent, cluster, &within);
    if (error == ERROR_SUCCESS && within)
      error = ERROR_ACCESS_DENIED;
    if (error != ERROR_SUCCESS)
      return error;
  }
  uint64_t offset = 0;
  error = target.parent->add(moved, &offset);
  if (error == ERROR_SUCCESS && moved.is_directory()) {
    directory* dir = nullptr;
    error = m.fs().directory_at(cluster, &dir);
    if (error == ERROR_SUCCESS)
      error = dir->set_parent_cluster(target.parent->cluster());
  }
  if (error == ERROR_SUCCESS)
    error = source.parent->erase(source.named);
  return m.fs().finish(error);
}

DWORD fat_volume::make_dir(const std::string& path) {
  disk_call m;
  place p;
  DWORD error = mount_and_find(disk_path_, path, &m, &p);
  if (error != ERROR_SUCCESS)
    return error;
  if (p.exists)
    return ERROR_ALREADY_EXISTS;
  uint8_t name[dir_name_size], case_bits;
  if (!make_short_name(p.leaf, name, &case_bits))
    return ERROR_INVALID_NAME;

  // Its own cluster with "." and ".." first, then the entry in the parent.
  uint32_t cluster = 0;
  error = m.fs().new_zero_cluster(&cluster);
  if (error != ERROR_SUCCESS)
    return m.fs().finish(error);
  directory_entry dots[2];
  for (int i = 0; i < 2; ++i) {
    uint8_t dot_name[dir_name_size];
    for (size_t j = 0; j < dir_name_size; ++j)
      dot_name[j] = j <= size_t(i) ? '.' : ' ';
    dots[i] = new_entry(dot_name, 0, attribute_directory);
  }
  dots[0].set_first_cluster(cluster);
  dots[1].set_first_cluster(p.parent->cluster());
  uint8_t both[2 * dir_entry_size];
  std::copy(dots[0].bytes, dots[0].bytes + dir_entry_size, both);
  std::copy(dots[1].bytes, dots[1].bytes + dir_entry_size, both + dir_entry_size);
  error = m.disk().write(m.fs().parameters().cluster_offset(cluster), both, sizeof both);
  if (error == ERROR_SUCCESS)
    error = m.fs().store_fat();
  if (error == ERROR_SUCCESS) {
    directory_entry entry = new_entry(name, case_bits, attribute_directory);
    entry.set_first_cluster(cluster);
    uint64_t offset = 0;
    error = p.parent->add(entry, &offset);
  }
  return m.fs().finish(error);
}

DWORD fat_volume::remove_dir(const std::string& path) {
  if (path.empty())
    return ERROR_ACCESS_DENIED;
  disk_call m;
  place p;
  DWORD error = mount_and_find_existing(disk_path_, path, &m, &p);
  if (error != ERROR_SUCCESS)
    return error;
  if (!p.named.entry.is_directory())
    return ERROR_DIRECTORY;
  directory* dir = nullptr;
  error = m.fs().directory_at(p.named.entry.first_cluster(), &dir);
  if (error != ERROR_SUCCESS)
    return error;
  if (dir->has_entries())
    return ERROR_DIR_NOT_EMPTY;
  error = p.parent->erase(p.named);
  if (error == ERROR_SUCCESS)
    error = m.fs().release(p.named.entry.first_cluster());
  return m.fs().finish(error);
}

DWORD fat_volume::list(const std::string& path, std::vector<entry_info>* out) {
  disk_call m;
  directory* dir = nullptr;
  DWORD error = m.begin(disk_path_, false);
  if (error == ERROR_SUCCESS)
    error = m.fs().open_directory(path, &dir);
  if (error != ERROR_SUCCESS)
    return error;
  out->clear();
  for (const named_entry& named : dir->entries())
    out->push_back(info_of(m.disk(), *dir, named));
  return ERROR_SUCCESS;
}

DWORD fat_volume::open_device(bool write, std::unique_ptr<volume_file>* out) {
  out->reset(new device_file(disk_path_, write));
  return ERROR_SUCCESS;
}

} // namespace platform::fat

namespace platform {

std::shared_ptr<volume> open_floppy_volume(const std::string& disk, DWORD* error) {
  *error = ERROR_SUCCESS;
  return std::make_shared<fat::fat_volume>(disk);
}

} // namespace platform
