#include "platform/fat/floppy_disk.h"

#include "platform/host/block_device_guard.h"
#include "platform/host/disk_test_hook.h"
#include "platform/host/host_calls.h"
#include "platform/host/udisks_device.h"
#include "platform/win32/win32_errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fat {
namespace {

std::string identity_of(const struct stat& st) {
  if (S_ISBLK(st.st_mode))
    return "block:" + std::to_string(st.st_rdev);
  return "file:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool write_protected(const struct stat& st) {
  return !S_ISBLK(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The unit of the metadata cache, and the most it keeps of one disk.
constexpr uint64_t cache_unit = 512;
constexpr size_t most_cached_bytes = 4 * 1024 * 1024;
// Queued writes join across at most this many unchanged bytes: the rest of
// a diskette's FAT and the root directory sectors before an entry.
constexpr uint64_t most_joined_gap = 16 * 1024;

// No disk in the drive, or no drive.
bool no_medium(int error) {
  return error == ENOMEDIUM || error == ENXIO || error == ENODEV;
}

bool refused(int error) {
  return error == EROFS || error == EACCES || error == EPERM;
}

DWORD open_error(int error, bool write) {
  if (no_medium(error) || error == ENOENT || error == ENOTDIR)
    return ERROR_NOT_READY;
  if (refused(error))
    return write ? ERROR_WRITE_PROTECT : ERROR_NOT_READY;
  return error == EBUSY ? ERROR_SHARING_VIOLATION : ERROR_GEN_FAILURE;
}

// A failed transfer may have moved part of the data; it is never a clean
// "disk full", which promises that nothing was written.
DWORD transfer_error(int error, bool write) {
  if (no_medium(error))
    return ERROR_NOT_READY;
  if (refused(error))
    return write ? ERROR_WRITE_PROTECT : ERROR_READ_FAULT;
  return write ? ERROR_WRITE_FAULT : ERROR_READ_FAULT;
}

// A device the user may not open himself is asked of UDisks2, which may ask
// the user through the desktop's agent. Its refusal stays a refusal: the
// drive answers as write-protected, also to a read (a user who may not
// even read it may certainly not write it).
int open_refused_device(const std::string& path, bool write, DWORD* refusal_error) {
  const int refusal = errno;
  struct stat st;
  std::string why;
  int fd = -1;
  if (host_calls().stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
    fd = open_through_udisks(path, write, &why);
    if (fd < 0) {
      say_why_not_written(path, why);
      *refusal_error = ERROR_WRITE_PROTECT;
    }
  }
  errno = refusal;
  return fd;
}

uint64_t medium_number(int fd) {
  uint64_t number = 0;
  return host_calls().ioctl(fd, BLKGETDISKSEQ, &number) == 0 ? number : 0;
}

void drop_cached_pages_of(int fd) {
  struct stat st;
  if (host_calls().fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode))
    return;
  host_calls().posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  host_calls().ioctl(fd, BLKFLSBUF, nullptr); // needs privilege; the advice above is the fallback
}

} // namespace

DWORD floppy_disk::look(const std::string& path, bool write, struct stat* out) {
  if (host_calls().stat(path.c_str(), out) != 0)
    return open_error(errno, write);
  if (!S_ISREG(out->st_mode) && !S_ISBLK(out->st_mode))
    return ERROR_NOT_READY;
  if (write && write_protected(*out))
    return ERROR_WRITE_PROTECT;
  if (write && S_ISBLK(out->st_mode) && block_device_writable_or_say_why(path) != ERROR_SUCCESS)
    return ERROR_WRITE_PROTECT;
  return ERROR_SUCCESS;
}

DWORD floppy_disk::open(const std::string& path, bool write, std::unique_ptr<floppy_disk>* out) {
  struct stat st;
  DWORD error = look(path, write, &st);
  return error != ERROR_SUCCESS ? error : open_looked(path, write, out);
}

DWORD floppy_disk::open_looked(const std::string& path, bool write,
                               std::unique_ptr<floppy_disk>* out) {
  int fd = host_calls().open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
  DWORD refusal_error = ERROR_SUCCESS;
  if (fd < 0 && refused(errno))
    fd = open_refused_device(path, write, &refusal_error);
  if (fd < 0)
    return refusal_error != ERROR_SUCCESS ? refusal_error : open_error(errno, write);
  struct stat opened;
  off_t end = -1;
  if (host_calls().fstat(fd, &opened) == 0)
    end = S_ISBLK(opened.st_mode) ? host_calls().lseek(fd, 0, SEEK_END) : opened.st_size;
  if (end < 0) {
    int saved = errno;
    host_calls().close(fd);
    return open_error(saved, write);
  }
  out->reset(new floppy_disk(path, fd, write, opened, static_cast<uint64_t>(end)));
  return ERROR_SUCCESS;
}

floppy_disk::floppy_disk(const std::string& path, int fd, bool writable, const struct stat& opened,
                         uint64_t size)
    : path_(path), fd_(fd), writable_(writable), block_device_(S_ISBLK(opened.st_mode)),
      size_(size), identity_(identity_of(opened)), medium_(block_device_ ? medium_number(fd) : 0),
      known_(fingerprint_of(opened)) {}

floppy_disk::~floppy_disk() {
  host_calls().close(fd_);
}

bool floppy_disk::fingerprint::operator==(const fingerprint& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

floppy_disk::fingerprint floppy_disk::fingerprint_of(const struct stat& st) {
  fingerprint f;
  if (S_ISBLK(st.st_mode)) {
    f.device = st.st_rdev; // a block device's times say nothing about its medium
    return f;
  }
  f.device = st.st_dev;
  f.inode = st.st_ino;
  f.size = static_cast<uint64_t>(st.st_size);
  f.modified = st.st_mtim;
  f.changed = st.st_ctim;
  return f;
}

bool floppy_disk::still_holds(const struct stat& now, bool write) const {
  return (writable_ || !write) && S_ISBLK(now.st_mode) == block_device_ &&
         fingerprint_of(now) == known_;
}

DWORD floppy_disk::note_own_writes() {
  struct stat st;
  if (host_calls().fstat(fd_, &st) != 0)
    return transfer_error(errno, false);
  known_ = fingerprint_of(st);
  return ERROR_SUCCESS;
}

DWORD floppy_disk::read(uint64_t offset, void* buffer, size_t length) const {
  if (!on_disk(offset, length))
    return ERROR_SECTOR_NOT_FOUND;
  char* at = static_cast<char*>(buffer);
  const uint64_t start = offset;
  const size_t total = length;
  while (length > 0) {
    ssize_t got = host_calls().pread(fd_, at, length, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR)
        continue;
      failed_ = true;
      return transfer_error(errno, false);
    }
    if (got == 0) {
      failed_ = true;
      return ERROR_READ_FAULT; // the image shrank under us
    }
    at += got;
    offset += got;
    length -= got;
  }
  overlay_queued(start, buffer, total);
  return ERROR_SUCCESS;
}

void floppy_disk::overlay_queued(uint64_t offset, void* buffer, size_t length) const {
  uint64_t from = std::max(offset, queued_offset_);
  uint64_t to = std::min(offset + length, queued_offset_ + queued_.size());
  if (from < to)
    memcpy(static_cast<uint8_t*>(buffer) + (from - offset),
           queued_.data() + (from - queued_offset_), static_cast<size_t>(to - from));
}

DWORD floppy_disk::write(uint64_t offset, const void* buffer, size_t length) {
  if (!writable_)
    return ERROR_WRITE_PROTECT;
  if (!on_disk(offset, length))
    return ERROR_SECTOR_NOT_FOUND;
  DWORD error = flush_queued();
  if (error == ERROR_SUCCESS)
    error = put(offset, buffer, length);
  if (error == ERROR_SUCCESS) {
    update_cached_sectors(offset, buffer, length);
    if (listener_ != nullptr)
      listener_->written(offset, buffer, length);
  }
  return error;
}

DWORD floppy_disk::queue_write(uint64_t offset, const void* buffer, size_t length) {
  if (!writable_)
    return ERROR_WRITE_PROTECT;
  if (!on_disk(offset, length))
    return ERROR_SECTOR_NOT_FOUND;
  // A block device's sectors between are not known: each write alone.
  if (block_device_)
    return write(offset, buffer, length);
  if (!queued_.empty()) {
    uint64_t queued_end = queued_offset_ + queued_.size();
    bool joins = offset >= queued_end && offset - queued_end <= most_joined_gap;
    if (joins) {
      gap_.resize(static_cast<size_t>(offset - queued_end));
      joins = read_metadata(queued_end, gap_.data(), gap_.size()) == ERROR_SUCCESS;
    }
    if (joins) {
      queued_.insert(queued_.end(), gap_.begin(), gap_.end());
    } else {
      DWORD error = flush_queued();
      if (error != ERROR_SUCCESS)
        return error;
    }
  }
  if (queued_.empty())
    queued_offset_ = offset;
  const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
  queued_.insert(queued_.end(), bytes, bytes + length);
  wrote_ = true;
  update_cached_sectors(offset, buffer, length);
  if (listener_ != nullptr)
    listener_->written(offset, buffer, length);
  return ERROR_SUCCESS;
}

DWORD floppy_disk::flush_queued() {
  if (queued_.empty())
    return ERROR_SUCCESS;
  DWORD error = put(queued_offset_, queued_.data(), queued_.size());
  queued_.clear();
  return error;
}

// One host write, told to the test hook; on failure what the disk holds
// there is unknown.
DWORD floppy_disk::put(uint64_t offset, const void* buffer, size_t length) {
  const uint64_t start = offset;
  const size_t total = length;
  const char* at = static_cast<const char*>(buffer);
  // Another diskette in the drive than the one opened is written nothing:
  // not ready, so that its sector 0 is read first.
  if (medium_ != 0 && medium_number(fd_) != medium_)
    return ERROR_NOT_READY;
  wrote_ = true;
  while (length > 0) {
    ssize_t put = host_calls().pwrite(fd_, at, length, static_cast<off_t>(offset));
    if (put <= 0) {
      if (put < 0 && errno == EINTR)
        continue;
      int error = put < 0 ? errno : EIO;
      failed_ = true;
      forget_cached_sectors(start, total);
      return transfer_error(error, true);
    }
    at += put;
    offset += put;
    length -= put;
  }
  DWORD error = after_disk_write(path_, start, buffer, total);
  if (error != ERROR_SUCCESS) {
    failed_ = true;
    forget_cached_sectors(start, total);
  }
  return error;
}

const uint8_t* floppy_disk::cached_sector(uint64_t sector) const {
  if (sector < lowest_cached_ || sector > highest_cached_)
    return nullptr;
  auto found = sector_index_.find(sector);
  return found == sector_index_.end() ? nullptr : sector_bytes_.data() + found->second * cache_unit;
}

bool floppy_disk::caches_metadata() const {
  // A block device's medium can change under the same name at any time.
  return !block_device_ && size_ % cache_unit == 0;
}

DWORD floppy_disk::read_metadata(uint64_t offset, void* buffer, size_t length) {
  bool kept = false;
  DWORD error = keep_sectors(offset, length, &kept);
  if (error != ERROR_SUCCESS || !kept)
    return error != ERROR_SUCCESS ? error : read(offset, buffer, length);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  const uint64_t end = offset + length;
  for (uint64_t sector = offset / cache_unit; sector * cache_unit < end; ++sector) {
    const uint8_t* bytes = cached_sector(sector);
    uint64_t from = std::max(offset, sector * cache_unit);
    uint64_t to = std::min(end, (sector + 1) * cache_unit);
    memcpy(out + (from - offset), bytes + (from - sector * cache_unit), to - from);
  }
  return ERROR_SUCCESS;
}

void floppy_disk::prefetch_metadata(uint64_t length) {
  bool kept = false;
  keep_sectors(0, static_cast<size_t>(std::min(length, size_)), &kept);
}

// Reads each run of sectors not yet kept in one host read. kept is false,
// with nothing read, when the cache does not take these sectors.
DWORD floppy_disk::keep_sectors(uint64_t offset, size_t length, bool* kept) {
  *kept = false;
  if (!caches_metadata() || !on_disk(offset, length) || length == 0)
    return ERROR_SUCCESS;
  const uint64_t end = offset + length;
  for (uint64_t sector = offset / cache_unit; sector * cache_unit < end;) {
    if (cached_sector(sector) != nullptr) {
      ++sector;
      continue;
    }
    uint64_t last = sector + 1;
    while (last * cache_unit < end && cached_sector(last) == nullptr)
      ++last;
    size_t count = static_cast<size_t>(last - sector);
    size_t first_index = sector_bytes_.size() / cache_unit;
    if ((first_index + count) * cache_unit > most_cached_bytes)
      return ERROR_SUCCESS;
    sector_bytes_.resize((first_index + count) * cache_unit);
    DWORD error = read(sector * cache_unit, sector_bytes_.data() + first_index * cache_unit,
                       count * cache_unit);
    if (error != ERROR_SUCCESS) {
      sector_bytes_.resize(first_index * cache_unit);
      return error;
    }
    for (size_t i = 0; i < count; ++i)
      sector_index_[sector + i] = first_index + i;
    lowest_cached_ = std::min(lowest_cached_, sector);
    highest_cached_ = std::max(highest_cached_, last - 1);
    sector = last;
  }
  *kept = true;
  return ERROR_SUCCESS;
}

void floppy_disk::update_cached_sectors(uint64_t offset, const void* buffer, size_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  const uint64_t end = offset + length;
  uint64_t first = std::max(offset / cache_unit, lowest_cached_);
  for (uint64_t sector = first; sector * cache_unit < end && sector <= highest_cached_; ++sector) {
    uint8_t* bytes = const_cast<uint8_t*>(cached_sector(sector));
    if (bytes == nullptr)
      continue;
    uint64_t from = std::max(offset, sector * cache_unit);
    uint64_t to = std::min(end, (sector + 1) * cache_unit);
    memcpy(bytes + (from - sector * cache_unit), in + (from - offset), to - from);
  }
}

void floppy_disk::forget_cached_sectors(uint64_t offset, size_t length) {
  if (listener_ != nullptr)
    listener_->unknown(offset, length);
  const uint64_t end = offset + length;
  for (uint64_t sector = offset / cache_unit; sector * cache_unit < end; ++sector)
    sector_index_.erase(sector);
}

DWORD floppy_disk::sync() {
  DWORD error = flush_queued();
  if (error != ERROR_SUCCESS)
    return error;
  if (host_calls().fdatasync(fd_) != 0) {
    failed_ = true;
    return transfer_error(errno, true);
  }
  drop_cached_pages();
  return ERROR_SUCCESS;
}

// What is read after a flush comes from the medium, not from the host's cache
// of a block device. An image file has no medium beyond the host's own files.
void floppy_disk::drop_cached_pages() {
  drop_cached_pages_of(fd_);
}

void floppy_disk::forget_cached_pages(const std::string& path) {
  int fd = host_calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0)
    return;
  drop_cached_pages_of(fd);
  host_calls().close(fd);
}

} // namespace platform::fat
