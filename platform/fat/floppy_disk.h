// The disk in a floppy drive: an image file or a block device, opened as it
// is at this moment. Write protection is the absence of every write
// permission bit, checked here so that it holds for root as well.
#ifndef PLATFORM_FAT_FLOPPY_DISK_H
#define PLATFORM_FAT_FLOPPY_DISK_H

#include "platform/win32/win32_types.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

struct stat;

namespace platform::fat {

// Told of every write that reaches a disk, to keep copies of its sectors.
class disk_listener {
public:
  virtual void written(uint64_t offset, const void* bytes, size_t length) = 0;
  // After a failed write: what the disk holds there is no longer known.
  virtual void unknown(uint64_t offset, size_t length) = 0;

protected:
  ~disk_listener() = default;
};

class floppy_disk {
public:
  // ERROR_NOT_READY when nothing is there, ERROR_WRITE_PROTECT when write is
  // asked of a protected disk.
  static DWORD open(const std::string& path, bool write, std::unique_ptr<floppy_disk>* out);
  // What the host shows at path now, with the errors of open.
  static DWORD look(const std::string& path, bool write, struct stat* out);
  // Open for a caller that has just looked at path, for the same access.
  static DWORD open_looked(const std::string& path, bool write, std::unique_ptr<floppy_disk>* out);

  ~floppy_disk();
  floppy_disk(const floppy_disk&) = delete;
  floppy_disk& operator=(const floppy_disk&) = delete;

  // Whether what look found is this very disk, unchanged since this process
  // last read or wrote it (for a block device: the same device; its content
  // is checked by the file system), and open for write if asked.
  bool still_holds(const struct stat& now, bool write) const;
  // Takes the host's times of the disk after this process's own writes.
  DWORD note_own_writes();

  // Only within the disk: ERROR_SECTOR_NOT_FOUND for bytes past its end, so
  // nothing reads as zeros that is not there and no image ever grows.
  DWORD read(uint64_t offset, void* buffer, size_t length) const;
  // The same for the file system's own structures: an image file's
  // sectors are kept once read, in step with every write through this disk.
  DWORD read_metadata(uint64_t offset, void* buffer, size_t length);
  // Reads the disk's first length bytes into that cache in one host read,
  // where there is one: the metadata of a diskette lies there.
  void prefetch_metadata(uint64_t length);
  // Writes what queue_write holds first, so that writes reach the disk in
  // the order they were made.
  DWORD write(uint64_t offset, const void* buffer, size_t length);
  // A metadata write that may wait for flush_queued: one that starts a
  // little behind the one before it joins it, the sectors between taken as
  // they are, so that the FAT copies and a directory entry go out in one
  // host write. Reads see it at once.
  DWORD queue_write(uint64_t offset, const void* buffer, size_t length);
  DWORD flush_queued();
  // Also forgets the host's cached pages of a block device, so that reading
  // back after a flush reads the medium.
  DWORD sync();
  // The same for a disk not opened here, before it is read: a check of a
  // medium written earlier.
  static void forget_cached_pages(const std::string& path);

  // One listener at a time; null ends listening.
  void listen(disk_listener* listener) { listener_ = listener; }

  uint64_t size() const { return size_; }
  bool is_block_device() const { return block_device_; }
  // Names this disk among all disks of the host while it exists.
  const std::string& identity() const { return identity_; }

  // Since the last call to start_call: whether a transfer failed, and
  // whether anything was written.
  void start_call() { failed_ = wrote_ = false; }
  bool failed() const { return failed_; }
  bool wrote() const { return wrote_; }

private:
  struct fingerprint {
    dev_t device = 0;
    ino_t inode = 0;
    uint64_t size = 0;
    timespec modified = {};
    timespec changed = {};
    bool operator==(const fingerprint& other) const;
  };
  static fingerprint fingerprint_of(const struct stat& st);

  bool on_disk(uint64_t offset, size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  DWORD put(uint64_t offset, const void* buffer, size_t length);
  void overlay_queued(uint64_t offset, void* buffer, size_t length) const;
  bool caches_metadata() const;
  DWORD keep_sectors(uint64_t offset, size_t length, bool* kept);
  const uint8_t* cached_sector(uint64_t sector) const;
  void update_cached_sectors(uint64_t offset, const void* buffer, size_t length);
  void forget_cached_sectors(uint64_t offset, size_t length);
  void drop_cached_pages();

  floppy_disk(const std::string& path, int fd, bool writable, const struct stat& opened,
              uint64_t size);

  std::string path_;
  int fd_;
  bool writable_;
  bool block_device_;
  uint64_t size_;
  std::string identity_;
  // The kernel's number of the medium in a block device (its disk sequence
  // number; 0 where the kernel has none), taken at open: a write finds the
  // same medium there or none.
  uint64_t medium_ = 0;
  fingerprint known_;
  mutable bool failed_ = false;
  bool wrote_ = false;
  // Sector number -> its bytes at index * 512 in sector_bytes_.
  disk_listener* listener_ = nullptr;
  uint64_t queued_offset_ = 0;
  std::vector<uint8_t> queued_;
  std::vector<uint8_t> gap_;
  std::unordered_map<uint64_t, size_t> sector_index_;
  std::vector<uint8_t> sector_bytes_;
  uint64_t lowest_cached_ = UINT64_MAX, highest_cached_ = 0;
};

} // namespace platform::fat

#endif
