#include "builder/media/host_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool read_host_file(const std::string& path, std::vector<uint8_t>* bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  uint8_t chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))
    if (got > 0)
      bytes->insert(bytes->end(), chunk, chunk + got);
  close(fd);
  return got == 0;
}

bool read_host_file_start(const std::string& path, size_t size, std::vector<uint8_t>* bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  bytes->resize(size);
  ssize_t got;
  while ((got = pread(fd, bytes->data(), size, 0)) < 0 && errno == EINTR)
    ;
  close(fd);
  bytes->resize(got > 0 ? static_cast<size_t>(got) : 0);
  return got >= 0;
}

bool write_host_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  bool written = true;
  for (size_t at = 0; written && at < bytes.size();) {
    ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
    written = put > 0 || (put < 0 && errno == EINTR);
    at += put > 0 ? static_cast<size_t>(put) : 0;
  }
  return close(fd) == 0 && written;
}

bool flush_file_system(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool flushed = syncfs(fd) == 0;
  close(fd);
  return flushed;
}
