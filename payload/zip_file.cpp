#include "payload/zip_file.h"

#include "payload/dir_in_zip.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// The end record is searched in blocks that overlap by one signature length.
constexpr int64_t scan_block_size = 1024;
constexpr int64_t scan_step = scan_block_size - 4;
// How far before the end an end record can start: its size plus the largest comment.
constexpr int64_t scan_range = 65517;

template <typename Char>
bool names_match(const uint8_t* entry_name, uint16_t length, const Char* name) {
  auto fold = [](uint32_t c) -> uint32_t {
    if (c >= 'A' && c <= 'Z')
      return c - 'A' + 'a';
    return c == '/' ? '\\' : c;
  };
  for (uint16_t i = 0; i < length; ++i) {
    uint32_t wanted = static_cast<std::make_unsigned_t<Char>>(name[i]);
    if (wanted == 0 || wanted >= 128 || entry_name[i] >= 128 || fold(wanted) != fold(entry_name[i]))
      return false;
  }
  return name[length] == 0;
}

} // namespace

bool zip_name_matches(const uint8_t* entry_name, uint16_t length, const char* name) {
  return names_match(entry_name, length, name);
}

bool zip_name_matches(const uint8_t* entry_name, uint16_t length, const char16_t* name) {
  return names_match(entry_name, length, name);
}

zip_file::zip_file(input_file* stream)
    : archive(stream), positioner(dynamic_cast<seekable_file*>(stream)) {
  if (positioner == nullptr) {
    error = not_supported;
    return;
  }
  archive_size = positioner->size();
  if (archive->error != file_ok) {
    archive->error = file_ok;
    error = read_failed;
    return;
  }
  int64_t end_position = 0;
  if (find_end_record(&end_position))
    read_directory(end_position);
}

zip_file::~zip_file() {
  delete[] directory;
}

bool zip_file::read_at(int64_t position, void* buffer, uint32_t length, uint32_t* count) {
  *count = 0;
  positioner->seek_set(position);
  if (archive->error == file_ok)
    archive->read(buffer, length, count);
  if (archive->error == file_ok)
    return true;
  archive->error = file_ok;
  *count = 0;
  return false;
}

bool zip_file::find_end_record(int64_t* position) {
  // The last place a whole end record (without its comment) can begin.
  const int64_t tail = end_record_size - signature_size;
  const int64_t limit = archive_size > tail ? archive_size - tail : 0;
  const int64_t span = limit == 0 ? 0 : std::min(limit - 1, scan_range);
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[scan_block_size]);
  if (!block) {
    error = out_of_memory;
    return false;
  }
  for (int64_t back = signature_size; back < span;) {
    back = std::min(back + scan_step, span);
    const int64_t start = limit - back;
    const auto length = static_cast<uint32_t>(std::min(back, scan_block_size));
    uint32_t count = 0;
    if (!read_at(start, block.get(), length, &count) || count != length) {
      error = read_failed;
      return false;
    }
    for (int64_t i = length - signature_size; i >= 0; --i) {
      if (platform::le32(block.get() + i) == end_record_signature) {
        *position = start + i;
        error = file_ok;
        return true;
      }
    }
  }
  error = bad_format;
  return false;
}

void zip_file::read_directory(int64_t end_position) {
  uint8_t record[end_record_size];
  uint32_t count = 0;
  if (!read_at(end_position, record, end_record_size, &count)) {
    error = read_failed;
    return;
  }
  const uint16_t entries_here = platform::le16(record + end_entries_on_disk);
  const uint32_t size = platform::le32(record + end_directory_size);
  const uint32_t recorded_offset = platform::le32(record + end_directory_offset);
  // The sum is taken in 64 bits: a directory that wraps around 4 GiB is no directory.
  if (count != end_record_size || platform::le16(record + end_disk_number) != 0 ||
      platform::le16(record + end_directory_disk) != 0 ||
      entries_here != platform::le16(record + end_entries_total) || entries_here == 0 ||
      static_cast<int64_t>(recorded_offset) + size > end_position ||
      static_cast<uint64_t>(entries_here) * central_entry_size > size) {
    error = bad_format;
    return;
  }
  directory_position = end_position - size;
  base = directory_position - recorded_offset;
  entry_count = entries_here;
  directory_size = size;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
  if (!buffer) {
    error = out_of_memory;
    return;
  }
  if (!read_at(directory_position, buffer.get(), size, &count) || count != size) {
    error = read_failed;
    return;
  }
  directory = buffer.release();
  if (!directory_fits()) {
    delete[] directory;
    directory = nullptr;
    error = bad_format;
    return;
  }
  error = file_ok;
}

// Every entry, with its name, extra field and comment, must lie inside the
// central directory, so that listings never look beyond it.
bool zip_file::directory_fits() const {
  uint32_t at = 0;
  for (uint16_t i = 0; i < entry_count; ++i) {
    if (directory_size - at < central_entry_size)
      return false;
    const size_t length = central_entry{directory + at}.length();
    if (length > directory_size - at)
      return false;
    at += static_cast<uint32_t>(length);
  }
  return true;
}

dir_listing* zip_file::open_dir() {
  if (directory == nullptr)
    return nullptr;
  dir_listing* listing = new (std::nothrow) dir_in_zip(*this);
  error = listing != nullptr ? file_ok : out_of_memory;
  return listing;
}

input_file* zip_file::open_read(const char* name) {
  if (directory == nullptr)
    return nullptr;
  std::unique_ptr<dir_in_zip> listing(new (std::nothrow) dir_in_zip(*this));
  if (!listing) {
    error = out_of_memory;
    return nullptr;
  }
  while (listing->next()) {
    if (listing->matches(name)) {
      input_file* stream = listing->open();
      // A member that is there but cannot be opened says why.
      error = stream != nullptr ? static_cast<uint8_t>(file_ok) : listing->error;
      return stream;
    }
  }
  error = open_failed;
  return nullptr;
}
