// A FAT12/FAT16 file system as it is on the disk at the moment of mounting.
// It is kept between calls only while the disk is unchanged (see
// disk_call); every change goes to the disk before its call returns, but
// on a block device the writes of a call that only takes free clusters may
// wait for the file's flush point (floppy_disk::defer_writes). Each
// change is written in an order that leaves the file system consistent once
// the call has completed: data before the FAT, the FAT before the entry that
// makes it reachable, and an entry gone before its clusters are freed.
// Metadata writes that follow each other up the disk may leave as one host
// write, which keeps that order; finish sends whatever waits. A call that
// fails part-way undoes its metadata writes.
#ifndef PLATFORM_FAT_FILE_SYSTEM_H
#define PLATFORM_FAT_FILE_SYSTEM_H

#include "platform/fat/boot_parameters.h"
#include "platform/fat/change_log.h"
#include "platform/fat/directory.h"
#include "platform/fat/fat_table.h"
#include "platform/fat/floppy_disk.h"
#include "platform/win32/win32_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::fat {

class file_system : private disk_listener {
public:
  file_system() = default;
  ~file_system();
  file_system(const file_system&) = delete;
  file_system& operator=(const file_system&) = delete;

  // ERROR_UNRECOGNIZED_VOLUME when the disk holds no FAT12/FAT16 file system.
  DWORD mount(floppy_disk& disk);
  // Whether the boot sector and the FAT on the disk are still the ones
  // mounted: the check for a block device, whose times tell nothing.
  bool unchanged_on_disk();

  // A call begins with an empty change log; failed() tells whether a
  // changing call failed since, leaving this state unfit to keep.
  void start_call();
  bool failed() const { return failed_ || !log_.empty() || fat_.has_unstored_changes(); }

  floppy_disk& disk() { return *disk_; }
  const boot_parameters& parameters() const { return parameters_; }
  fat_table& fat() { return fat_; }

  // The directory starting at cluster, 0 for the root. Directories of an
  // image file stay loaded from call to call; within a call there is one
  // object per directory, valid until the call ends.
  DWORD directory_at(uint32_t cluster, directory** out);
  // The directory a path names; "" is the root.
  DWORD open_directory(const std::string& path, directory** out);
  // The directory holding a path's last component, and that component.
  DWORD open_parent(const std::string& path, directory** parent, std::string* leaf);

  DWORD read_entry(uint64_t offset, directory_entry* out);
  // Metadata changes go through the call's change log.
  DWORD write_entry(uint64_t offset, const directory_entry& entry, const directory_entry& old);
  DWORD write_metadata(uint64_t offset, const void* bytes, const void* old, size_t length);
  DWORD store_fat();
  // Ends a changing call: when it failed, every metadata write it made is
  // undone, so a failure never leaves a damaged file system behind.
  DWORD finish(DWORD error);

  // The clusters of a file, checked against its size.
  DWORD clusters_of(const directory_entry& entry, std::vector<uint32_t>* out);

  DWORD read(const directory_entry& entry, uint64_t offset, void* buffer, uint32_t length,
             uint32_t* done);
  // Writes at offset, zero-filling any gap behind the old end, and stores
  // the entry at entry_offset. ERROR_DISK_FULL, with nothing written, when
  // the clusters needed are not free.
  DWORD write(uint64_t entry_offset, directory_entry* entry, uint64_t offset, const void* buffer,
              uint32_t length);
  DWORD resize(uint64_t entry_offset, directory_entry* entry, uint32_t size);
  // Frees a file's or directory's clusters once its entry is gone.
  DWORD release(uint32_t first_cluster);

  // A fresh cluster of zeros, taken in the FAT as a chain of one.
  DWORD new_zero_cluster(uint32_t* cluster);
  // Clusters of one chain as byte runs on the disk, from offset for length.
  template <class F>
  DWORD for_each_run(const std::vector<uint32_t>& clusters, uint64_t offset, uint64_t length, F f);

private:
  // How many bytes of the file, from offset on, lie in one run of clusters.
  uint64_t unbroken_bytes(const std::vector<uint32_t>& clusters, uint64_t size,
                          uint64_t offset) const;
  DWORD write_zeros(uint64_t disk_offset, uint64_t length);
  void written(uint64_t offset, const void* bytes, size_t length) override;
  void unknown(uint64_t offset, size_t length) override;

  floppy_disk* disk_ = nullptr;
  uint8_t boot_sector_[512] = {};
  boot_parameters parameters_;
  fat_table fat_;
  change_log log_;
  bool failed_ = false;
  std::vector<std::unique_ptr<directory>> directories_;
  bool directories_unknown_ = false;
};

template <class F>
DWORD file_system::for_each_run(const std::vector<uint32_t>& clusters, uint64_t offset,
                                uint64_t length, F f) {
  uint64_t cluster_bytes = parameters_.cluster_bytes;
  uint64_t done = 0;
  while (done < length) {
    size_t index = static_cast<size_t>((offset + done) / cluster_bytes);
    uint64_t within = (offset + done) % cluster_bytes;
    size_t last = index;
    while (last + 1 < clusters.size() && clusters[last + 1] == clusters[last] + 1 &&
           (last + 1 - index) * cluster_bytes - within < length - done)
      ++last;
    uint64_t run = (last + 1 - index) * cluster_bytes - within;
    if (run > length - done)
      run = length - done;
    DWORD error = f(parameters_.cluster_offset(clusters[index]) + within, done, run);
    if (error != 0)
      return error;
    done += run;
  }
  return 0;
}

} // namespace platform::fat

#endif
