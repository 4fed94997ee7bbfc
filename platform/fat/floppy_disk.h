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
  // The same for the file system's own structures, which are kept once read,
  // in step with every write through this disk.
  DWORD read_metadata(uint64_t offset, void* buffer, size_t length);
  // Reads the disk's first length bytes into that cache in one host read:
  // the metadata of a diskette lies there.
  void prefetch_metadata(uint64_t length);
  // A file's data from offset, where the file's sectors run on unbroken to
  // run_end: a block device reads that whole run from the medium once and
  // answers the reads that follow from it, so that reading a file back
  // reads exactly its sectors, each once.
  DWORD read_data(uint64_t offset, void* buffer, size_t length, uint64_t run_end);
  // Writes whatever waits first, so that writes reach the disk in the order
  // they were made.
  DWORD write(uint64_t offset, const void* buffer, size_t length);
  // A file's data. While the call defers writes, a block device keeps it in
  // memory, joined to the run before it, until flush_pending; tail_free
  // says that the bytes behind it up to the next sector are the file's
  // unused rest, so zeros may go there instead of reading the sector.
  DWORD write_data(uint64_t offset, const void* buffer, size_t length, bool tail_free);
  // A metadata write that may wait: one that starts a little behind the one
  // before it joins it, the sectors between taken as they are, so that the
  // FAT copies and a directory entry go out in one host write. While the
  // call defers writes it also joins one a little before it, and stays
  // queued after the call. Reads see it at once.
  DWORD queue_write(uint64_t offset, const void* buffer, size_t length);
  // Sends what waits: the data first, then the metadata that makes it
  // reachable.
  DWORD flush_pending();
  bool has_pending() const { return !pending_.empty() || !queued_.empty(); }
  // Whether this call's writes may wait for the next flush point (a block
  // device, in calls that only take free clusters): the FAT and directory
  // sectors then leave once per file, not once per write.
  // Only where the medium is known by its number, so that what waits
  // never goes to another diskette.
  void defer_writes(bool defer) { defer_ = defer && block_device_ && medium_ != 0; }
  bool defers_writes() const { return defer_; }
  // Sends what waits and asks the host to put it on the medium.
  DWORD sync();
  // Whether the disk in the drive is still the one opened: for a block
  // device whose kernel numbers its media, that number; nothing to say
  // (true) for the rest.
  bool same_medium() const { return medium_ == 0 || medium_number_now() == medium_; }
  bool numbers_media() const { return medium_ != 0; }
  // Forgets the host's cached pages of a disk not opened here, before it
  // is read: a check of a medium written earlier.
  static void forget_cached_pages(const std::string& path);

  // One listener at a time; null ends listening.
  void listen(disk_listener* listener) { listener_ = listener; }

  uint64_t size() const { return size_; }
  bool is_block_device() const { return block_device_; }
  // Names this disk among all disks of the host while it exists.
  const std::string& identity() const { return identity_; }

  // Since the last call to start_call: whether a transfer failed, and
  // whether anything was written.
  void start_call() { failed_ = wrote_ = defer_ = false; }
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
  DWORD host_read(uint64_t offset, void* buffer, size_t length) const;
  DWORD host_write(uint64_t offset, const void* buffer, size_t length);
  uint8_t* aligned_room(size_t length) const;
  void overlay_waiting(uint64_t offset, void* buffer, size_t length) const;
  bool joins_queue(uint64_t offset, size_t length) const;
  DWORD join_queue(uint64_t offset, size_t length);
  DWORD whole_sectors(uint64_t* offset, const void** buffer, size_t* length);
  DWORD flush_data();
  bool caches_metadata() const;
  DWORD keep_sectors(uint64_t offset, size_t length, bool* kept);
  const uint8_t* cached_sector(uint64_t sector) const;
  void update_cached_sectors(uint64_t offset, const void* buffer, size_t length);
  void forget_cached_sectors(uint64_t offset, size_t length);
  void drop_cached_pages();
  uint64_t medium_number_now() const;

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
  // Built to be copied elsewhere: a sync does not wait for the disk.
  bool scratch_;
  mutable bool failed_ = false;
  bool wrote_ = false;
  disk_listener* listener_ = nullptr;
  // Sector number -> its bytes at index * 512 in sector_bytes_.
  uint64_t queued_offset_ = 0;
  std::vector<uint8_t> queued_;
  std::vector<uint8_t> gap_;
  // A block device is read and written around the host's cache (direct
  // I/O), in whole sectors through memory aligned for it.
  bool direct_ = false;
  mutable std::unique_ptr<uint8_t[]> aligned_;
  mutable size_t aligned_size_ = 0;
  mutable uint8_t* aligned_at_ = nullptr;
  bool defer_ = false;
  // File data waiting for a flush point: bytes from pending_offset_ on.
  uint64_t pending_offset_ = 0;
  std::vector<uint8_t> pending_;
  bool pending_tail_free_ = false;
  // What the last read_data read from the medium.
  uint64_t window_offset_ = 0;
  std::vector<uint8_t> window_;
  std::unordered_map<uint64_t, size_t> sector_index_;
  std::vector<uint8_t> sector_bytes_;
  uint64_t lowest_cached_ = UINT64_MAX, highest_cached_ = 0;
};

} // namespace platform::fat

#endif
