// An archive or catalogue held in memory, read through the file interfaces.
// A read that touches fail_at (when set) fails as a broken medium would.
#ifndef TESTS_PAYLOAD_MEMORY_FILE_H
#define TESTS_PAYLOAD_MEMORY_FILE_H

#include "payload/file_interfaces.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

class memory_file : public input_file, public seekable_file {
public:
  explicit memory_file(std::string bytes) : bytes(std::move(bytes)) {}

  void read(void* buffer, uint32_t length, uint32_t* count) override {
    *count = 0;
    if (error != file_ok)
      return;
    const uint64_t end = std::min<uint64_t>(position + uint64_t{length}, bytes.size());
    if (position >= static_cast<int64_t>(bytes.size()))
      return;
    if (fail_at >= 0 && fail_at >= position && fail_at < static_cast<int64_t>(end)) {
      error = read_failed;
      return;
    }
    *count = static_cast<uint32_t>(end - position);
    std::memcpy(buffer, bytes.data() + position, *count);
    position += *count;
  }
  int64_t seek_set(int64_t to) override {
    if (to < 0) {
      error = seek_failed;
      return 0;
    }
    return position = to;
  }
  int64_t seek_cur(int64_t by) override { return seek_set(position + by); }
  int64_t seek_end(int64_t by) override {
    return seek_set(static_cast<int64_t>(bytes.size()) + by);
  }
  int64_t rewind() override { return seekable_file::rewind(); }
  int64_t size() override { return seekable_file::size(); }

  int64_t fail_at = -1;

private:
  std::string bytes;
  int64_t position = 0;
};

#endif
