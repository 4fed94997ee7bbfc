// Reads and writes that go on until every byte has moved: a call the host
// cuts short is made again for the rest, one a signal interrupted once more.
// Every call leaves through the host call table.
#ifndef PLATFORM_HOST_WHOLE_TRANSFERS_H
#define PLATFORM_HOST_WHOLE_TRANSFERS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// How far a transfer came: the bytes moved, and the errno of the call that
// failed; error 0 with fewer bytes is the end of the file, or a write that
// took nothing. errno is left as that call left it.
struct transfer_result {
  size_t done = 0;
  int error = 0;

  bool whole(size_t length) const { return done == length; }
};

transfer_result read_all_at(int fd, void* buffer, size_t length, uint64_t offset);
transfer_result write_all_at(int fd, const void* buffer, size_t length, uint64_t offset);
transfer_result write_all(int fd, const void* buffer, size_t length);

// The whole file at path; false, with errno, when it cannot be opened or read.
bool read_whole_file(const std::string& path, std::string* out);

} // namespace platform

#endif
