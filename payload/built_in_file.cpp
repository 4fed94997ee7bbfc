#include "payload/built_in_file.h"

#include <algorithm>
#include <cstring>

void built_in_file::read(void* buffer, uint32_t wanted, uint32_t* count) {
  *count = 0;
  if (error != file_ok)
    return;
  *count = static_cast<uint32_t>(std::min<size_t>(wanted, byte_count - position));
  std::memcpy(buffer, bytes + position, *count);
  position += *count;
}

int64_t built_in_file::rewind() {
  position = 0;
  return 0;
}
