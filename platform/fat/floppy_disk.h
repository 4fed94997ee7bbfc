// The disk in a floppy drive: an image file or a block device, opened as it
// is at this moment. Write protection is the absence of every write
// permission bit, checked here so that it holds for root as well.
#ifndef PLATFORM_FAT_FLOPPY_DISK_H
#define PLATFORM_FAT_FLOPPY_DISK_H

#include "platform/win32_types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::fat {

class floppy_disk {
public:
  // ERROR_NOT_READY when nothing is there, ERROR_WRITE_PROTECT when write is
  // asked of a protected disk.
  static DWORD open(const std::string& path, bool write, std::unique_ptr<floppy_disk>* out);

  ~floppy_disk();
  floppy_disk(const floppy_disk&) = delete;
  floppy_disk& operator=(const floppy_disk&) = delete;

  // Whether the drive still holds this very disk and, for write, whether it
  // may be written now. A replaced image is a different diskette.
  DWORD check(bool write) const;

  // Only within the disk: ERROR_SECTOR_NOT_FOUND for bytes past its end, so
  // nothing reads as zeros that is not there and no image ever grows.
  DWORD read(uint64_t offset, void* buffer, size_t length) const;
  DWORD write(uint64_t offset, const void* buffer, size_t length);
  // Also forgets the host's cached pages of a block device, so that reading
  // back after a flush reads the medium.
  DWORD sync();

  uint64_t size() const { return size_; }
  // Names this disk among all disks of the host while it exists.
  const std::string& identity() const { return identity_; }

private:
  bool on_disk(uint64_t offset, size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  void drop_cached_pages();

  floppy_disk(const std::string& path, int fd, bool writable, uint64_t size, std::string identity)
      : path_(path), fd_(fd), writable_(writable), size_(size), identity_(std::move(identity)) {}

  std::string path_;
  int fd_;
  bool writable_;
  uint64_t size_;
  std::string identity_;
};

} // namespace platform::fat

#endif
