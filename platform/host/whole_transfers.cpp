#include "platform/host/whole_transfers.h"

#include "platform/core/interrupted_calls.h"
#include "platform/host/host_calls.h"

#include <cerrno>
#include <fcntl.h>

namespace platform {
namespace {

// Calls move(bytes moved so far) until length bytes have moved, a call
// fails or a call moves nothing.
template <class Move> transfer_result move_all(size_t length, Move move) {
  transfer_result result;
  while (result.done < length) {
    ssize_t moved = retry_interrupted([&] { return move(result.done); });
    if (moved < 0)
      result.error = errno;
    if (moved <= 0)
      break;
    result.done += static_cast<size_t>(moved);
  }
  return result;
}

} // namespace

transfer_result read_all_at(int fd, void* buffer, size_t length, uint64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  return move_all(length, [&](size_t done) {
    return host_calls().pread(fd, bytes + done, length - done, static_cast<off_t>(offset + done));
  });
}

transfer_result write_all_at(int fd, const void* buffer, size_t length, uint64_t offset) {
  const auto* bytes = static_cast<const char*>(buffer);
  return move_all(length, [&](size_t done) {
    return host_calls().pwrite(fd, bytes + done, length - done, static_cast<off_t>(offset + done));
  });
}

transfer_result write_all(int fd, const void* buffer, size_t length) {
  const auto* bytes = static_cast<const char*>(buffer);
  return move_all(length,
                  [&](size_t done) { return host_calls().write(fd, bytes + done, length - done); });
}

bool read_whole_file(const std::string& path, std::string* out) {
  int fd = host_calls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0)
    return false;
  char buffer[8192];
  transfer_result chunk;
  do {
    chunk = move_all(sizeof buffer, [&](size_t done) {
      return host_calls().read(fd, buffer + done, sizeof buffer - done);
    });
    out->append(buffer, chunk.done);
  } while (chunk.error == 0 && chunk.whole(sizeof buffer));
  int saved = errno;
  host_calls().close(fd);
  errno = saved;
  return chunk.error == 0;
}

} // namespace platform
