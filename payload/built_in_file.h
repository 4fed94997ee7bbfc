// A file compiled into the program, read through the same interface as a
// payload file.
#ifndef PAYLOAD_BUILT_IN_FILE_H
#define PAYLOAD_BUILT_IN_FILE_H

#include "payload/file_interfaces.h"

#include <cstddef>

class built_in_file : public input_file {
public:
  // The bytes live as long as the program.
  built_in_file(const unsigned char* bytes, size_t size) : bytes(bytes), byte_count(size) {}

  void read(void* buffer, uint32_t length, uint32_t* count) override;
  int64_t rewind() override;
  int64_t size() override { return static_cast<int64_t>(byte_count); }

private:
  const unsigned char* bytes;
  size_t byte_count;
  size_t position = 0;
};

#endif
