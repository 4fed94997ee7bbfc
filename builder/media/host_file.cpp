#include "builder/media/host_file.h"

#include "platform/host/host_calls.h"
#include "platform/host/whole_transfers.h"

#include <cerrno>
#include <fcntl.h>

using platform::host_calls;

namespace {

// Closes fd and keeps the errno of what failed before.
bool close_keeping_error(int fd, bool ok) {
  const int saved = errno;
  const bool closed = host_calls().close(fd) == 0;
  if (!ok)
    errno = saved;
  return ok && closed;
}

} // namespace

bool read_host_file(const std::string& path, std::vector<uint8_t>* bytes) {
  std::string whole;
  if (!platform::read_whole_file(path, &whole))
    return false;
  bytes->assign(whole.begin(), whole.end());
  return true;
}

bool read_host_file_start(const std::string& path, size_t size, std::vector<uint8_t>* bytes) {
  int fd = host_calls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0)
    return false;
  bytes->resize(size);
  const platform::transfer_result got = platform::read_all_at(fd, bytes->data(), size, 0);
  bytes->resize(got.done);
  return close_keeping_error(fd, got.error == 0);
}

bool write_host_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = host_calls().open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  const platform::transfer_result put = platform::write_all(fd, bytes.data(), bytes.size());
  if (put.error == 0 && !put.whole(bytes.size()))
    errno = ENOSPC;
  return close_keeping_error(fd, put.whole(bytes.size()));
}

bool flush_file_system(const std::string& path) {
  int fd = host_calls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0)
    return false;
  return close_keeping_error(fd, host_calls().syncfs(fd) == 0);
}
