#include "payload/file_in_zip.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace {
constexpr uint32_t input_buffer_size = 32768;
}

file_in_zip::file_in_zip(zip_file& archive, const uint8_t* record) : owner(archive), entry{record} {
  if (entry.method() != method_stored && entry.method() != method_deflated) {
    error = not_supported;
    return;
  }
  if (!read_local_header())
    return;
  if (!sizes_possible()) {
    error = bad_format;
    return;
  }
  if (entry.method() == method_deflated && !start_inflating()) {
    error = out_of_memory;
    return;
  }
  rewind();
}

file_in_zip::~file_in_zip() {
  if (inflater != nullptr)
    inflateEnd(inflater);
  delete inflater;
  delete[] input;
}

bool file_in_zip::read_local_header() {
  const int64_t position = owner.base + entry.local_header_offset();
  uint8_t header[local_header_size];
  uint32_t count = 0;
  if (!owner.read_at(position, header, local_header_size, &count)) {
    error = read_failed;
    return false;
  }
  bool consistent = count == local_header_size &&
                    platform::le32(header) == local_header_signature &&
                    platform::le16(header + local_method) == entry.method();
  // With a data descriptor the local header holds no CRC and sizes.
  if (consistent && (platform::le16(header + local_flags) & flag_data_descriptor) == 0)
    consistent = platform::le32(header + local_crc) == entry.crc() &&
                 platform::le32(header + local_compressed_size) == entry.compressed_size() &&
                 platform::le32(header + local_uncompressed_size) == entry.uncompressed_size();
  if (!consistent) {
    error = bad_format;
    return false;
  }
  data_start = position + local_header_size + platform::le16(header + local_name_length) +
               platform::le16(header + local_extra_length);
  return true;
}

// Sizes the archive cannot hold are refused before anybody allocates for them.
bool file_in_zip::sizes_possible() const {
  const uint64_t compressed = entry.compressed_size();
  const uint64_t uncompressed = entry.uncompressed_size();
  if (data_start + static_cast<int64_t>(compressed) > owner.archive_size)
    return false;
  if (entry.method() == method_stored)
    return compressed == uncompressed;
  return uncompressed <= compressed * deflate_max_ratio;
}

bool file_in_zip::start_inflating() {
  input = new (std::nothrow) uint8_t[input_buffer_size];
  auto* stream = new (std::nothrow) z_stream{};
  if (input == nullptr || stream == nullptr) {
    delete stream;
    return false;
  }
  // Raw deflate data: no zlib header, 32 KiB window.
  if (inflateInit2(stream, -MAX_WBITS) != Z_OK) {
    delete stream;
    return false;
  }
  inflater = stream;
  return true;
}

int64_t file_in_zip::rewind() {
  data_position = data_start;
  compressed_left = entry.compressed_size();
  uncompressed_left = entry.uncompressed_size();
  crc = 0;
  if (inflater != nullptr) {
    inflateReset(inflater);
    inflater->avail_in = 0;
  }
  return 0;
}

void file_in_zip::read(void* buffer, uint32_t length, uint32_t* count) {
  *count = 0;
  if (length == 0 || error != file_ok)
    return;
  if (uncompressed_left == 0) {
    if (crc != entry.crc())
      error = bad_format;
    return;
  }
  length = std::min(length, uncompressed_left);
  const uint32_t got =
      inflater != nullptr ? read_deflated(buffer, length) : read_stored(buffer, length);
  // Fewer bytes than the member still owes: it is damaged or cut short.
  if (got < length && error == file_ok)
    error = bad_format;
  if (got == 0)
    return;
  crc = crc32(crc, static_cast<const Bytef*>(buffer), got);
  uncompressed_left -= got;
  if (uncompressed_left == 0 && crc != entry.crc())
    error = bad_format;
  *count = got;
}

uint32_t file_in_zip::read_stored(void* buffer, uint32_t length) {
  uint32_t got = 0;
  if (!owner.read_at(data_position, buffer, std::min(length, compressed_left), &got)) {
    error = read_failed;
    return 0;
  }
  data_position += got;
  compressed_left -= got;
  return got;
}

uint32_t file_in_zip::read_deflated(void* buffer, uint32_t length) {
  inflater->next_out = static_cast<Bytef*>(buffer);
  inflater->avail_out = length;
  int result = Z_OK;
  while (inflater->avail_out > 0 && result == Z_OK) {
    if (inflater->avail_in == 0 && compressed_left > 0) {
      uint32_t got = 0;
      if (owner.read_at(data_position, input, std::min(compressed_left, input_buffer_size), &got)) {
        compressed_left -= got;
        data_position += got;
        inflater->next_in = input;
        inflater->avail_in = got;
      } else {
        error = read_failed;
      }
    }
    // Without new input inflate answers Z_BUF_ERROR, which ends the loop.
    result = inflate(inflater, Z_SYNC_FLUSH);
  }
  if (result == Z_MEM_ERROR && error == file_ok)
    error = out_of_memory;
  return length - inflater->avail_out;
}
