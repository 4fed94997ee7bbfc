#include "platform/fat/file_system.h"

#include "platform/fat/floppy_disk.h"
#include "platform/win32/win32_errors.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace platform::fat {
namespace {

constexpr uint64_t largest_file = 0xFFFFFFFFu;
// A diskette's boot sector, FATs and root directory, read at once.
constexpr uint64_t prefetched_bytes = 32 * 1024;
// Directories kept between calls; more are dropped at the next call.
constexpr size_t most_kept_directories = 64;

uint64_t clusters_for(uint64_t bytes, uint32_t cluster_bytes) {
  return (bytes + cluster_bytes - 1) / cluster_bytes;
}

} // namespace

file_system::~file_system() {
  if (disk_ != nullptr)
    disk_->listen(nullptr);
}

DWORD file_system::mount(floppy_disk& disk) {
  disk_ = &disk;
  disk.listen(this);
  if (disk.size() < sizeof boot_sector_)
    return ERROR_UNRECOGNIZED_VOLUME;
  disk.prefetch_metadata(prefetched_bytes);
  DWORD error = disk.read_metadata(0, boot_sector_, sizeof boot_sector_);
  if (error != ERROR_SUCCESS)
    return error;
  if (!parse_boot_parameters(boot_sector_, &parameters_) || !fits_disk(parameters_, disk.size()))
    return ERROR_UNRECOGNIZED_VOLUME;
  return fat_.load(disk, parameters_);
}

bool file_system::unchanged_on_disk() {
  uint8_t sector[sizeof boot_sector_];
  return disk_->read(0, sector, sizeof sector) == ERROR_SUCCESS &&
         memcmp(sector, boot_sector_, sizeof sector) == 0 && fat_.unchanged_on(*disk_);
}

void file_system::start_call() {
  failed_ = false;
  if (directories_unknown_ || directories_.size() > most_kept_directories)
    directories_.clear();
  directories_unknown_ = false;
}

DWORD file_system::directory_at(uint32_t cluster, directory** out) {
  directory* dir = nullptr;
  for (const std::unique_ptr<directory>& kept : directories_)
    if (kept->cluster() == cluster)
      dir = kept.get();
  // A directory removed since is found by its chain, which is gone or other.
  if (dir != nullptr && dir->loaded() &&
      (cluster == 0 || fat_.chain_is(cluster, dir->clusters()))) {
    *out = dir;
    return ERROR_SUCCESS;
  }
  if (dir == nullptr) {
    directories_.push_back(std::make_unique<directory>());
    dir = directories_.back().get();
  }
  DWORD error = dir->load(*this, cluster);
  if (error == ERROR_SUCCESS)
    *out = dir;
  return error;
}

DWORD file_system::open_directory(const std::string& path, directory** out) {
  directory* dir = nullptr;
  DWORD error = directory_at(0, &dir);
  size_t start = 0;
  while (error == ERROR_SUCCESS && start < path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos)
      end = path.size();
    named_entry named;
    if (!dir->find(path.substr(start, end - start), &named) || !named.entry.is_directory())
      return ERROR_PATH_NOT_FOUND;
    if (named.entry.first_cluster() == 0)
      return ERROR_FILE_CORRUPT;
    error = directory_at(named.entry.first_cluster(), &dir);
    start = end + 1;
  }
  if (error == ERROR_SUCCESS)
    *out = dir;
  return error;
}

DWORD file_system::open_parent(const std::string& path, directory** parent, std::string* leaf) {
  size_t slash = path.rfind('\\');
  *leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  if (leaf->empty())
    return ERROR_INVALID_NAME;
  return open_directory(slash == std::string::npos ? std::string() : path.substr(0, slash), parent);
}

void file_system::written(uint64_t offset, const void* bytes, size_t length) {
  for (const std::unique_ptr<directory>& dir : directories_)
    dir->patch(offset, static_cast<const uint8_t*>(bytes), length);
}

void file_system::unknown(uint64_t, size_t) {
  directories_unknown_ = true;
}

DWORD file_system::read_entry(uint64_t offset, directory_entry* out) {
  return disk_->read_metadata(offset, out->bytes, sizeof out->bytes);
}

DWORD file_system::write_entry(uint64_t offset, const directory_entry& entry,
                               const directory_entry& old) {
  return log_.write(*disk_, offset, entry.bytes, old.bytes, sizeof entry.bytes);
}

DWORD file_system::write_metadata(uint64_t offset, const void* bytes, const void* old,
                                  size_t length) {
  return log_.write(*disk_, offset, bytes, old, length);
}

DWORD file_system::store_fat() {
  return fat_.store(*disk_, log_);
}

DWORD file_system::finish(DWORD error) {
  // A call refused before it changed anything (a full disk) leaves all as it was.
  if (error != ERROR_SUCCESS && log_.empty() && !fat_.has_unstored_changes())
    return error;
  // A call that only took free clusters may leave its writes waiting for
  // the file's flush point: nothing on the medium refers to them before.
  DWORD flushed =
      disk_->defers_writes() && error == ERROR_SUCCESS ? ERROR_SUCCESS : disk_->flush_pending();
  if (error == ERROR_SUCCESS)
    error = flushed;
  if (error != ERROR_SUCCESS) {
    log_.undo(*disk_);
    failed_ = true;
  }
  log_.clear();
  return error;
}

DWORD file_system::clusters_of(const directory_entry& entry, std::vector<uint32_t>* out) {
  if (!fat_.chain(entry.first_cluster(), out) ||
      clusters_for(entry.size(), parameters_.cluster_bytes) > out->size())
    return ERROR_FILE_CORRUPT;
  return ERROR_SUCCESS;
}

DWORD file_system::read(const directory_entry& entry, uint64_t offset, void* buffer,
                        uint32_t length, uint32_t* done) {
  *done = 0;
  if (offset >= entry.size() || length == 0)
    return ERROR_SUCCESS;
  uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(length, entry.size() - offset));
  std::vector<uint32_t> clusters;
  DWORD error = clusters_of(entry, &clusters);
  if (error == ERROR_SUCCESS)
    error = for_each_run(clusters, offset, count, [&](uint64_t at, uint64_t from, uint64_t run) {
      return disk_->read_data(at, static_cast<char*>(buffer) + from, run,
                              at + unbroken_bytes(clusters, entry.size(), offset + from));
    });
  if (error == ERROR_SUCCESS)
    *done = count;
  return error;
}

DWORD file_system::write(uint64_t entry_offset, directory_entry* entry, uint64_t offset,
                         const void* buffer, uint32_t length) {
  uint64_t end = offset + length;
  if (end > largest_file)
    return ERROR_DISK_FULL;
  const directory_entry before = *entry;
  std::vector<uint32_t> clusters, fresh;
  DWORD error = clusters_of(*entry, &clusters);
  if (error != ERROR_SUCCESS)
    return error;
  uint64_t needed = clusters_for(end, parameters_.cluster_bytes);
  if (needed > clusters.size() &&
      !fat_.find_free(static_cast<uint32_t>(needed - clusters.size()), &fresh))
    return ERROR_DISK_FULL;
  std::vector<uint32_t> all = clusters;
  all.insert(all.end(), fresh.begin(), fresh.end());

  uint64_t old_size = entry->size();
  if (offset > old_size)
    error = for_each_run(all, old_size, offset - old_size,
                         [&](uint64_t at, uint64_t, uint64_t run) { return write_zeros(at, run); });
  // Behind the new end, up to its sector's end, lies nothing of the file.
  bool tail_free = end >= old_size;
  if (error == ERROR_SUCCESS)
    error = for_each_run(all, offset, length, [&](uint64_t at, uint64_t from, uint64_t run) {
      return disk_->write_data(at, static_cast<const char*>(buffer) + from, run,
                               tail_free && from + run == length);
    });
  if (error == ERROR_SUCCESS && !fresh.empty()) {
    fat_.link(fresh);
    if (clusters.empty())
      entry->set_first_cluster(fresh.front());
    else
      fat_.set(clusters.back(), fresh.front());
    error = store_fat();
  }
  if (error != ERROR_SUCCESS)
    return error;
  entry->set_size(static_cast<uint32_t>(std::max(old_size, end)));
  entry->bytes[dir_attributes] |= attribute_archive;
  entry->stamp_modified(time(nullptr));
  return write_entry(entry_offset, *entry, before);
}

DWORD file_system::resize(uint64_t entry_offset, directory_entry* entry, uint32_t size) {
  if (size >= entry->size())
    return write(entry_offset, entry, size, nullptr, 0);
  std::vector<uint32_t> clusters;
  DWORD error = clusters_of(*entry, &clusters);
  if (error != ERROR_SUCCESS)
    return error;
  uint64_t keep = clusters_for(size, parameters_.cluster_bytes);
  const directory_entry before = *entry;
  entry->set_size(size);
  if (keep == 0)
    entry->set_first_cluster(0);
  entry->bytes[dir_attributes] |= attribute_archive;
  entry->stamp_modified(time(nullptr));
  error = write_entry(entry_offset, *entry, before);
  if (error != ERROR_SUCCESS || keep >= clusters.size())
    return error;
  if (keep > 0)
    fat_.set(clusters[keep - 1], fat_.end_of_chain());
  fat_.release(clusters, keep);
  return store_fat();
}

DWORD file_system::release(uint32_t first_cluster) {
  std::vector<uint32_t> clusters;
  if (!fat_.chain(first_cluster, &clusters))
    return ERROR_FILE_CORRUPT;
  fat_.release(clusters, 0);
  return store_fat();
}

DWORD file_system::new_zero_cluster(uint32_t* cluster) {
  std::vector<uint32_t> free;
  if (!fat_.find_free(1, &free))
    return ERROR_DISK_FULL;
  DWORD error = write_zeros(parameters_.cluster_offset(free[0]), parameters_.cluster_bytes);
  if (error != ERROR_SUCCESS)
    return error;
  fat_.link(free);
  *cluster = free[0];
  return ERROR_SUCCESS;
}

uint64_t file_system::unbroken_bytes(const std::vector<uint32_t>& clusters, uint64_t size,
                                     uint64_t offset) const {
  uint64_t cluster_bytes = parameters_.cluster_bytes;
  size_t index = static_cast<size_t>(offset / cluster_bytes);
  size_t last = index;
  while (last + 1 < clusters.size() && (last + 1) * cluster_bytes < size &&
         clusters[last + 1] == clusters[last] + 1)
    ++last;
  return std::min<uint64_t>((last + 1) * cluster_bytes, size) - offset;
}

DWORD file_system::write_zeros(uint64_t disk_offset, uint64_t length) {
  static const char zeros[64 * 1024] = {};
  while (length > 0) {
    size_t piece = static_cast<size_t>(std::min<uint64_t>(length, sizeof zeros));
    DWORD error = disk_->write(disk_offset, zeros, piece);
    if (error != ERROR_SUCCESS)
      return error;
    disk_offset += piece;
    length -= piece;
  }
  return ERROR_SUCCESS;
}

} // namespace platform::fat
