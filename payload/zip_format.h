// The zip records the archive reader looks at (PKWARE application note), all
// little-endian.
#ifndef PAYLOAD_ZIP_FORMAT_H
#define PAYLOAD_ZIP_FORMAT_H

#include <cstddef>
#include <cstdint>

inline uint16_t read_le16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t read_le32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

constexpr uint32_t end_record_signature = 0x06054b50;
constexpr uint32_t end_record_size = 22;
constexpr uint32_t local_header_signature = 0x04034b50;
constexpr uint32_t local_header_size = 30;
constexpr uint32_t central_entry_size = 46;

constexpr uint16_t method_stored = 0;
constexpr uint16_t method_deflated = 8;
constexpr uint16_t flag_data_descriptor = 1 << 3;

// Deflate spends at least two bits on every 258 bytes it puts out.
constexpr uint64_t deflate_max_ratio = 1032;

// One entry of the central directory, read in place.
struct central_entry {
  const uint8_t* record;

  uint16_t method() const { return read_le16(record + 10); }
  uint32_t crc() const { return read_le32(record + 16); }
  uint32_t compressed_size() const { return read_le32(record + 20); }
  uint32_t uncompressed_size() const { return read_le32(record + 24); }
  uint16_t name_length() const { return read_le16(record + 28); }
  uint32_t local_header_offset() const { return read_le32(record + 42); }
  const uint8_t* name() const { return record + central_entry_size; }
  size_t length() const {
    return central_entry_size + name_length() + read_le16(record + 30) + read_le16(record + 32);
  }
};

#endif
