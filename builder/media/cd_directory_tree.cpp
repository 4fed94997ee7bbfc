#include "builder/media/cd_directory_tree.h"

#include "platform/core/byte_order.h"

#include <algorithm>
#include <deque>
#include <set>

namespace {

constexpr size_t cd_block = 2048;
constexpr size_t primary_descriptor = 16 * cd_block;
constexpr size_t root_record_offset = 156;
// Within a directory record.
constexpr size_t extent_offset = 2;       // 4, little-endian half
constexpr size_t data_length_offset = 10; // 4, little-endian half
constexpr size_t flags_offset = 25;
constexpr size_t name_length_offset = 32;
constexpr size_t name_offset = 33;
constexpr uint8_t directory_flag = 0x02;

struct directory {
  uint32_t extent;
  uint32_t length;
};

directory directory_of(const uint8_t* record) {
  return {platform::le32(record + extent_offset), platform::le32(record + data_length_offset)};
}

// "." and ".." are named by one byte, 0 and 1.
bool is_self_or_parent(const uint8_t* record) {
  return record[name_length_offset] == 1 && record[name_offset] <= 1;
}

// The subdirectories listed in dir, as far as image holds it.
std::vector<directory> subdirectories(const std::vector<uint8_t>& image, directory dir) {
  std::vector<directory> found;
  const size_t start = size_t(dir.extent) * cd_block;
  if (start >= image.size())
    return found;
  const size_t end = std::min(image.size(), start + dir.length);
  for (size_t at = start; at + name_offset < end;) {
    const uint8_t* record = image.data() + at;
    if (record[0] == 0) { // records do not cross a block: the rest is padding
      at = (at / cd_block + 1) * cd_block;
      continue;
    }
    if (at + record[0] > end || record[0] <= name_offset)
      break;
    if ((record[flags_offset] & directory_flag) != 0 && !is_self_or_parent(record))
      found.push_back(directory_of(record));
    at += record[0];
  }
  return found;
}

} // namespace

bool cd_directories_repeat(const std::vector<uint8_t>& image) {
  if (image.size() < primary_descriptor + cd_block)
    return false;
  const directory root = directory_of(image.data() + primary_descriptor + root_record_offset);
  std::set<uint32_t> seen{root.extent};
  std::deque<directory> waiting{root};
  while (!waiting.empty()) {
    const directory dir = waiting.front();
    waiting.pop_front();
    for (const directory& child : subdirectories(image, dir)) {
      if (!seen.insert(child.extent).second)
        return true;
      waiting.push_back(child);
    }
  }
  return false;
}
