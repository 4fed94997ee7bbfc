#include "payload/catalogue_file.h"

#include "platform/core/byte_order.h"

#include <memory>
#include <new>

namespace {

bool read_exactly(input_file& stream, void* buffer, uint32_t length) {
  uint32_t count = 0;
  stream.read(buffer, length, &count);
  return stream.error == file_ok && count == length;
}

// Where the last terminators lie decides, in one pass, whether every entry
// ends inside the area: an entry is terminated when one follows its start.
class terminator_map {
public:
  terminator_map(const uint8_t* strings, uint32_t size) {
    for (uint32_t at = 0; at < size; ++at) {
      if (strings[at] != 0)
        continue;
      last_zero_byte = at + 1;
      if (at % 2 == 0 && at + 1 < size && strings[at + 1] == 0)
        last_zero_unit = at + 1;
    }
  }

  bool terminated(int index, uint32_t offset) const {
    if (catalogue_entry_is_narrow(index))
      return offset < last_zero_byte;
    return offset % 2 == 0 && offset < last_zero_unit;
  }

private:
  // One past the position of the last zero byte, and of the last zero
  // 16-bit unit at an even position; 0 when there is none.
  uint32_t last_zero_byte = 0;
  uint32_t last_zero_unit = 0;
};

} // namespace

bool read_catalogue(input_file& stream, const void* entries[catalogue_count], char** strings) {
  uint8_t header[catalogue_header_size];
  if (!read_exactly(stream, header, catalogue_header_size) ||
      platform::le32(header) != static_cast<uint32_t>(catalogue_count))
    return false;
  const uint32_t size = platform::le32(header + 4);
  const int64_t stream_size = stream.size();
  if (stream.error != file_ok || size == 0 || stream_size < catalogue_strings_start ||
      size > stream_size - catalogue_strings_start)
    return false;

  uint8_t offsets[4 * catalogue_count];
  if (!read_exactly(stream, offsets, sizeof offsets))
    return false;
  std::unique_ptr<char[]> area(new (std::nothrow) char[size]);
  if (!area || !read_exactly(stream, area.get(), size))
    return false;

  const terminator_map terminators(reinterpret_cast<const uint8_t*>(area.get()), size);
  for (int i = 0; i < catalogue_count; ++i) {
    const uint32_t offset = platform::le32(offsets + 4 * i);
    if (!terminators.terminated(i, offset))
      return false;
    entries[i] = area.get() + offset;
  }
  *strings = area.release();
  return true;
}
