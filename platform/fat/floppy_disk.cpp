#include "platform/fat/floppy_disk.h"

#include "platform/host_calls.h"
#include "platform/disk_test_hook.h"
#include "platform/win32_errors.h"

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
    return write ? ERROR_WRITE_PROTECT : ERROR_ACCESS_DENIED;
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

} // namespace

DWORD floppy_disk::open(const std::string& path, bool write, std::unique_ptr<floppy_disk>* out) {
  struct stat st;
  if (host_calls().stat(path.c_str(), &st) != 0)
    return open_error(errno, write);
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    return ERROR_NOT_READY;
  if (write && write_protected(st))
    return ERROR_WRITE_PROTECT;
  int fd = host_calls().open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
  if (fd < 0)
    return open_error(errno, write);
  struct stat opened;
  off_t end = -1;
  if (host_calls().fstat(fd, &opened) == 0)
    end = S_ISBLK(opened.st_mode) ? host_calls().lseek(fd, 0, SEEK_END) : opened.st_size;
  if (end < 0) {
    int saved = errno;
    host_calls().close(fd);
    return open_error(saved, write);
  }
  out->reset(new floppy_disk(path, fd, write, static_cast<uint64_t>(end), identity_of(opened)));
  return ERROR_SUCCESS;
}

floppy_disk::~floppy_disk() {
  host_calls().close(fd_);
}

DWORD floppy_disk::check(bool write) const {
  struct stat st;
  if (host_calls().stat(path_.c_str(), &st) != 0)
    return open_error(errno, write);
  if (identity_of(st) != identity_)
    return ERROR_NOT_READY;
  if (write && (!writable_ || write_protected(st)))
    return ERROR_WRITE_PROTECT;
  return ERROR_SUCCESS;
}

DWORD floppy_disk::read(uint64_t offset, void* buffer, size_t length) const {
  if (!on_disk(offset, length))
    return ERROR_SECTOR_NOT_FOUND;
  char* at = static_cast<char*>(buffer);
  while (length > 0) {
    ssize_t got = host_calls().pread(fd_, at, length, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR)
        continue;
      return transfer_error(errno, false);
    }
    if (got == 0)
      return ERROR_READ_FAULT; // the image shrank under us
    at += got;
    offset += got;
    length -= got;
  }
  return ERROR_SUCCESS;
}

DWORD floppy_disk::write(uint64_t offset, const void* buffer, size_t length) {
  if (!writable_)
    return ERROR_WRITE_PROTECT;
  if (!on_disk(offset, length))
    return ERROR_SECTOR_NOT_FOUND;
  const uint64_t start = offset;
  const char* at = static_cast<const char*>(buffer);
  while (length > 0) {
    ssize_t put = host_calls().pwrite(fd_, at, length, static_cast<off_t>(offset));
    if (put <= 0) {
      if (put < 0 && errno == EINTR)
        continue;
      return transfer_error(put < 0 ? errno : EIO, true);
    }
    at += put;
    offset += put;
    length -= put;
  }
  return after_disk_write(path_, start, buffer, offset - start);
}

DWORD floppy_disk::sync() {
  if (host_calls().fdatasync(fd_) != 0)
    return transfer_error(errno, true);
  drop_cached_pages();
  return ERROR_SUCCESS;
}

// What is read after a flush comes from the medium, not from the host's cache
// of a block device. An image file has no medium beyond the host's own files.
void floppy_disk::drop_cached_pages() {
  struct stat st;
  if (host_calls().fstat(fd_, &st) != 0 || !S_ISBLK(st.st_mode))
    return;
  posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
  ioctl(fd_, BLKFLSBUF, 0); // needs privilege; the advice above is the fallback
}

} // namespace platform::fat
