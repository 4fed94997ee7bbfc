#include "builder/read_back.h"

#include "builder/copy_file.h"
#include "payload/global_file_space.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

struct two_buffers {
  std::unique_ptr<char[]> expected{new (std::nothrow) char[copy_buffer_size]};
  std::unique_ptr<char[]> found{new (std::nothrow) char[copy_buffer_size]};
  bool ok() const { return expected && found; }
};

} // namespace

uint8_t read_back_whole_file(input_file* source, const char* target_path) {
  two_buffers buffers;
  if (!buffers.ok())
    return out_of_memory;
  std::unique_ptr<input_file> target(global_file_space->open_read(target_path));
  if (!target) {
    global_file_space->error = file_ok;
    return write_failed;
  }
  source->rewind();
  for (;;) {
    uint32_t expected = read_fully(source, buffers.expected.get(), copy_buffer_size);
    if (source->error != file_ok) {
      uint8_t kind = source->error;
      source->error = file_ok;
      return kind;
    }
    uint32_t found = read_fully(target.get(), buffers.found.get(), copy_buffer_size);
    if (target->error != file_ok || found != expected ||
        memcmp(buffers.expected.get(), buffers.found.get(), found) != 0)
      return write_failed;
    if (expected == 0)
      return file_ok;
  }
}

bool volume_reads_back(file_source* space, const char* name, const uint8_t* header,
                       uint32_t header_size, uint32_t data_bytes, uint32_t checksum) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[copy_buffer_size]);
  std::unique_ptr<input_file> volume(space->open_read(name));
  if (!buffer || !volume) {
    space->error = file_ok;
    return false;
  }
  if (read_fully(volume.get(), buffer.get(), header_size) != header_size ||
      memcmp(buffer.get(), header, header_size) != 0)
    return false;
  uLong sum = adler32(0, nullptr, 0);
  uint64_t total = 0;
  for (;;) {
    uint32_t got = read_fully(volume.get(), buffer.get(), copy_buffer_size);
    if (volume->error != file_ok)
      return false;
    if (got == 0)
      break;
    sum = adler32(sum, reinterpret_cast<const Bytef*>(buffer.get()), got);
    total += got;
  }
  return total == data_bytes && sum == checksum;
}
