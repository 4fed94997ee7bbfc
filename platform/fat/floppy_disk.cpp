#include "platform/fat/floppy_disk.h"

#include "platform/core/last_error.h"
#include "platform/fat/scratch_media.h"
#include "platform/host/block_device_guard.h"
#include "platform/host/disk_test_hook.h"
#include "platform/host/host_calls.h"
#include "platform/host/udisks_device.h"
#include "platform/host/whole_transfers.h"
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
// The sector of direct I/O; what a diskette's drive takes.
constexpr uint64_t sector_unit = 512;
// Direct I/O wants its memory aligned to the host's page at most.
constexpr size_t memory_alignment = 4096;
// File data kept waiting at most: more than any diskette holds.
constexpr size_t most_pending_bytes = 4 * 1024 * 1024;

uint64_t sector_start(uint64_t offset) {
  return offset / sector_unit * sector_unit;
}

uint64_t sector_end(uint64_t offset) {
  return (offset + sector_unit - 1) / sector_unit * sector_unit;
}

// What the user's permissions refused, which UDisks2 may grant; EROFS is
// the medium's write protection, which nobody can lift.
bool permission_refused(int error) {
  return error == EACCES || error == EPERM;
}

// A drive reads errno otherwise than the file calls: no disk in the drive,
// or no drive, is a drive not ready; any refusal is write protection.
const errno_meaning drive_errors[] = {
    {ENOMEDIUM, ERROR_NOT_READY},  {ENXIO, ERROR_NOT_READY},     {ENODEV, ERROR_NOT_READY},
    {ENOENT, ERROR_NOT_READY},     {ENOTDIR, ERROR_NOT_READY},   {EROFS, ERROR_WRITE_PROTECT},
    {EACCES, ERROR_WRITE_PROTECT}, {EPERM, ERROR_WRITE_PROTECT}, {EBUSY, ERROR_SHARING_VIOLATION},
};

// A drive that refuses to be read is not ready.
DWORD open_error(int error, bool write) {
  DWORD code = win32_error_in(drive_errors, error, ERROR_GEN_FAILURE);
  return code == ERROR_WRITE_PROTECT && !write ? ERROR_NOT_READY : code;
}

// A failed transfer may have moved part of the data; it is never a clean
// "disk full", which promises that nothing was written.
DWORD transfer_error(int error, bool write) {
  const DWORD fault = write ? ERROR_WRITE_FAULT : ERROR_READ_FAULT;
  DWORD code = win32_error_in(drive_errors, error, fault);
  return code == ERROR_NOT_READY || (code == ERROR_WRITE_PROTECT && write) ? code : fault;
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
  if (fd < 0 && permission_refused(errno))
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
  // A drive that opens without a medium, as a loop device with nothing
  // attached does, has none in it.
  if (S_ISBLK(opened.st_mode) && end == 0) {
    host_calls().close(fd);
    return ERROR_NOT_READY;
  }
  out->reset(new floppy_disk(path, fd, write, opened, static_cast<uint64_t>(end)));
  // A block device around the host's cache: no read-ahead, no read before
  // a partly written page, and what is read comes from the medium.
  int sector_size = 0;
  if (S_ISBLK(opened.st_mode) && end % sector_unit == 0 &&
      host_calls().ioctl(fd, BLKSSZGET, &sector_size) == 0 &&
      static_cast<uint64_t>(sector_size) == sector_unit) {
    int flags = host_calls().fcntl(fd, F_GETFL, 0);
    (*out)->direct_ = flags >= 0 && host_calls().fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
  }
  return ERROR_SUCCESS;
}

floppy_disk::floppy_disk(const std::string& path, int fd, bool writable, const struct stat& opened,
                         uint64_t size)
    : path_(path), fd_(fd), writable_(writable), block_device_(S_ISBLK(opened.st_mode)),
      size_(size), identity_(identity_of(opened)), medium_(block_device_ ? medium_number(fd) : 0),
      known_(fingerprint_of(opened)), scratch_(is_scratch_medium(opened)) {}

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
  DWORD error = host_read(offset, buffer, length);
  if (error == ERROR_SUCCESS)
    overlay_waiting(offset, buffer, length);
  return error;
}

uint8_t* floppy_disk::aligned_room(size_t length) const {
  if (length > aligned_size_) {
    aligned_.reset(new uint8_t[length + memory_alignment]);
    uintptr_t at = reinterpret_cast<uintptr_t>(aligned_.get());
    aligned_at_ = aligned_.get() + (memory_alignment - at % memory_alignment) % memory_alignment;
    aligned_size_ = length;
  }
  return aligned_at_;
}

// Reads as the host lets this disk be read: direct I/O moves whole sectors.
DWORD floppy_disk::host_read(uint64_t offset, void* buffer, size_t length) const {
  uint64_t from = direct_ ? sector_start(offset) : offset;
  uint64_t to = direct_ ? sector_end(offset + length) : offset + length;
  const size_t total = static_cast<size_t>(to - from);
  uint8_t* at = direct_ ? aligned_room(total) : static_cast<uint8_t*>(buffer);
  transfer_result read = read_all_at(fd_, at, total, from);
  if (!read.whole(total)) {
    failed_ = true;
    // Without an error the image shrank under us.
    return read.error != 0 ? transfer_error(read.error, false) : ERROR_READ_FAULT;
  }
  if (direct_)
    memcpy(buffer, at + (offset - from), length);
  return ERROR_SUCCESS;
}

// What waits to be written is what the disk holds for anyone reading it here.
void floppy_disk::overlay_waiting(uint64_t offset, void* buffer, size_t length) const {
  auto overlay = [&](uint64_t start, const std::vector<uint8_t>& bytes) {
    uint64_t from = std::max(offset, start);
    uint64_t to = std::min(offset + length, start + bytes.size());
    if (from < to)
      memcpy(static_cast<uint8_t*>(buffer) + (from - offset), bytes.data() + (from - start),
             static_cast<size_t>(to - from));
  };
  overlay(pending_offset_, pending_);
  overlay(queued_offset_, queued_);
}

DWORD floppy_disk::read_data(uint64_t offset, void* buffer, size_t length, uint64_t run_end) {
  if (!block_device_ || !on_disk(offset, length))
    return read(offset, buffer, length);
  bool in_window = offset >= window_offset_ && offset + length <= window_offset_ + window_.size();
  if (!in_window) {
    uint64_t from = sector_start(offset);
    uint64_t to = std::min(
        {sector_end(std::max(run_end, offset + length)), size_, from + most_pending_bytes});
    to = std::max(to, offset + length);
    window_.clear();
    window_.resize(static_cast<size_t>(to - from));
    DWORD error = read(from, window_.data(), window_.size());
    if (error != ERROR_SUCCESS) {
      window_.clear();
      return error;
    }
    window_offset_ = from;
  }
  memcpy(buffer, window_.data() + (offset - window_offset_), length);
  return ERROR_SUCCESS;
}

DWORD floppy_disk::write(uint64_t offset, const void* buffer, size_t length) {
  if (!writable_)
    return ERROR_WRITE_PROTECT;
  if (!on_disk(offset, length))
    return ERROR_SECTOR_NOT_FOUND;
  DWORD error = flush_pending();
  if (error == ERROR_SUCCESS)
    error = put(offset, buffer, length);
  if (error == ERROR_SUCCESS) {
    update_cached_sectors(offset, buffer, length);
    if (listener_ != nullptr)
      listener_->written(offset, buffer, length);
  }
  return error;
}

DWORD floppy_disk::write_data(uint64_t offset, const void* buffer, size_t length, bool tail_free) {
  if (!defer_)
    return write(offset, buffer, length);
  if (!writable_)
    return ERROR_WRITE_PROTECT;
  if (!on_disk(offset, length))
    return ERROR_SECTOR_NOT_FOUND;
  uint64_t pending_end = pending_offset_ + pending_.size();
  bool joins = !pending_.empty() && offset >= pending_offset_ && offset <= pending_end &&
               offset + length - pending_offset_ <= most_pending_bytes;
  if (!pending_.empty() && !joins) {
    DWORD error = flush_data();
    if (error != ERROR_SUCCESS)
      return error;
  }
  if (pending_.empty())
    pending_offset_ = offset;
  uint64_t end = offset + length;
  if (end > pending_offset_ + pending_.size()) {
    pending_.resize(static_cast<size_t>(end - pending_offset_));
    pending_tail_free_ = tail_free;
  }
  memcpy(pending_.data() + (offset - pending_offset_), buffer, length);
  window_.clear();
  wrote_ = true;
  update_cached_sectors(offset, buffer, length);
  if (listener_ != nullptr)
    listener_->written(offset, buffer, length);
  return ERROR_SUCCESS;
}

bool floppy_disk::joins_queue(uint64_t offset, size_t length) const {
  uint64_t queued_end = queued_offset_ + queued_.size();
  if (defer_)
    return offset <= queued_end + most_joined_gap &&
           offset + length + most_joined_gap >= queued_offset_;
  return offset >= queued_end && offset - queued_end <= most_joined_gap;
}

// Widens the queue to take offset..offset + length, the bytes between as
// they are.
DWORD floppy_disk::join_queue(uint64_t offset, size_t length) {
  uint64_t from = std::min(offset, queued_offset_);
  uint64_t to = std::max<uint64_t>(offset + length, queued_offset_ + queued_.size());
  gap_.resize(static_cast<size_t>(to - from));
  DWORD error = read_metadata(from, gap_.data(), gap_.size());
  if (error != ERROR_SUCCESS)
    return error;
  memcpy(gap_.data() + (queued_offset_ - from), queued_.data(), queued_.size());
  queued_.swap(gap_);
  queued_offset_ = from;
  return ERROR_SUCCESS;
}

DWORD floppy_disk::queue_write(uint64_t offset, const void* buffer, size_t length) {
  if (!writable_)
    return ERROR_WRITE_PROTECT;
  if (!on_disk(offset, length))
    return ERROR_SECTOR_NOT_FOUND;
  // A call that must keep its order sends what earlier calls left waiting.
  if (!defer_ && !pending_.empty()) {
    DWORD error = flush_pending();
    if (error != ERROR_SUCCESS)
      return error;
  }
  if (!queued_.empty() &&
      !(joins_queue(offset, length) && join_queue(offset, length) == ERROR_SUCCESS)) {
    DWORD error = flush_pending();
    if (error != ERROR_SUCCESS)
      return error;
  }
  // Direct I/O writes whole sectors: the rest of each comes from the cache.
  uint64_t from = direct_ ? sector_start(offset) : offset;
  uint64_t to = direct_ ? sector_end(offset + length) : offset + length;
  if (queued_.empty()) {
    queued_offset_ = from;
    queued_.resize(static_cast<size_t>(to - from));
    DWORD error = from < offset || to > offset + length
                      ? read_metadata(from, queued_.data(), queued_.size())
                      : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) {
      queued_.clear();
      return error;
    }
  } else if (from < queued_offset_ || to > queued_offset_ + queued_.size()) {
    DWORD error = join_queue(from, static_cast<size_t>(to - from));
    if (error != ERROR_SUCCESS)
      return error;
  }
  memcpy(queued_.data() + (offset - queued_offset_), buffer, length);
  wrote_ = true;
  window_.clear();
  update_cached_sectors(offset, buffer, length);
  if (listener_ != nullptr)
    listener_->written(offset, buffer, length);
  return ERROR_SUCCESS;
}

DWORD floppy_disk::flush_data() {
  if (pending_.empty())
    return ERROR_SUCCESS;
  if (pending_tail_free_ && direct_)
    pending_.resize(
        static_cast<size_t>(sector_end(pending_offset_ + pending_.size()) - pending_offset_));
  std::vector<uint8_t> data;
  data.swap(pending_);
  DWORD error = put(pending_offset_, data.data(), data.size());
  if (error == ERROR_SUCCESS)
    update_cached_sectors(pending_offset_, data.data(), data.size()); // the zeros behind
  return error;
}

DWORD floppy_disk::flush_pending() {
  DWORD error = flush_data();
  if (error != ERROR_SUCCESS || queued_.empty()) {
    queued_.clear();
    return error;
  }
  std::vector<uint8_t> metadata;
  metadata.swap(queued_);
  return put(queued_offset_, metadata.data(), metadata.size());
}

// Direct I/O moves whole sectors: the parts of the first and last sector
// that the write leaves are read from the medium first.
DWORD floppy_disk::host_write(uint64_t offset, const void* buffer, size_t length) {
  uint64_t from = direct_ ? sector_start(offset) : offset;
  uint64_t to = direct_ ? sector_end(offset + length) : offset + length;
  const size_t total = static_cast<size_t>(to - from);
  const uint8_t* at = static_cast<const uint8_t*>(buffer);
  if (direct_) {
    uint8_t* room = aligned_room(total + sector_unit);
    uint8_t* edge = room + total;
    auto read_edge = [&](uint64_t sector_offset) -> DWORD {
      transfer_result read = read_all_at(fd_, edge, sector_unit, sector_offset);
      if (!read.whole(sector_unit))
        return transfer_error(read.error != 0 ? read.error : EIO, false);
      memcpy(room + (sector_offset - from), edge, sector_unit);
      return ERROR_SUCCESS;
    };
    DWORD error = from < offset ? read_edge(from) : ERROR_SUCCESS;
    bool tail_apart = to - from > sector_unit || from == offset;
    if (error == ERROR_SUCCESS && to > offset + length && tail_apart)
      error = read_edge(to - sector_unit);
    if (error != ERROR_SUCCESS)
      return error;
    memcpy(room + (offset - from), buffer, length);
    at = room;
  }
  transfer_result written = write_all_at(fd_, at, total, from);
  if (!written.whole(total))
    return transfer_error(written.error != 0 ? written.error : EIO, true);
  return ERROR_SUCCESS;
}

// One host write, told to the test hook; on failure what the disk holds
// there is unknown.
DWORD floppy_disk::put(uint64_t offset, const void* buffer, size_t length) {
  // Another diskette in the drive than the one opened is written nothing:
  // not ready, so that its sector 0 is read first.
  if (!same_medium())
    return ERROR_NOT_READY;
  wrote_ = true;
  window_.clear();
  DWORD error = host_write(offset, buffer, length);
  if (error == ERROR_SUCCESS)
    error = after_disk_write(path_, offset, buffer, length);
  if (error != ERROR_SUCCESS) {
    failed_ = true;
    forget_cached_sectors(offset, length);
  }
  return error;
}

uint64_t floppy_disk::medium_number_now() const {
  return medium_number(fd_);
}

const uint8_t* floppy_disk::cached_sector(uint64_t sector) const {
  if (sector < lowest_cached_ || sector > highest_cached_)
    return nullptr;
  auto found = sector_index_.find(sector);
  return found == sector_index_.end() ? nullptr : sector_bytes_.data() + found->second * cache_unit;
}

bool floppy_disk::caches_metadata() const {
  return size_ % cache_unit == 0;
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
  DWORD error = flush_pending();
  if (error != ERROR_SUCCESS)
    return error;
  if (!scratch_ && host_calls().fdatasync(fd_) != 0) {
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
