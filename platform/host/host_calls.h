// Every host call the layer makes for disks and files, in one table of named
// function pointers. The layer calls the host only through it, so a test can
// put a failing call into any slot and see what the layer makes of it.
#ifndef PLATFORM_HOST_HOST_CALLS_H
#define PLATFORM_HOST_HOST_CALLS_H

#include <chrono>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

struct host_call_table {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t length);
  ssize_t (*write)(int fd, const void* buffer, size_t length);
  ssize_t (*pread)(int fd, void* buffer, size_t length, off_t offset);
  ssize_t (*pwrite)(int fd, const void* buffer, size_t length, off_t offset);
  int (*fsync)(int fd);
  int (*fdatasync)(int fd);
  int (*syncfs)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*posix_fadvise)(int fd, off_t offset, off_t length, int advice);
  int (*ioctl)(int fd, unsigned long request, void* argument);
  int (*fcntl)(int fd, int command, long argument);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*stat)(const char* path, struct stat* out);
  int (*lstat)(const char* path, struct stat* out);
  int (*fstat)(int fd, struct stat* out);
  int (*access)(const char* path, int mode);
  int (*rename)(const char* from, const char* to);
  int (*renameat2)(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*mkdir)(const char* path, mode_t mode);
  char* (*mkdtemp)(char* pattern);
  int (*chmod)(const char* path, mode_t mode);
  int (*rmdir)(const char* path);
  DIR* (*opendir)(const char* path);
  dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  char* (*realpath)(const char* path, char* resolved);
  char* (*getcwd)(char* buffer, size_t size);
};

// The table in use. A test may replace slots and put the defaults back.
host_call_table& host_calls();
const host_call_table& default_host_calls();

// A slow medium for tests: every call of the slot named call (as in the
// table, "pwrite") waits delay before it does what the slot did when it was
// slowed, so a build on a disk image lasts as long as on a real floppy
// drive. A zero delay puts that call back; false for a name not in the table.
bool slow_host_call(const std::string& call, std::chrono::microseconds delay);

} // namespace platform

#endif
