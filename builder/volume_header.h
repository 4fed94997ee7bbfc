// The header at the start of each volume file of a set: magic, set
// identifier, volume number (1 first), data bytes in this volume, their
// Adler-32, and in volume 1 only the 64-bit size of the whole file; all
// little-endian; then the data.
#ifndef BUILDER_VOLUME_HEADER_H
#define BUILDER_VOLUME_HEADER_H

#include "platform/core/byte_order.h"

#include <cstdint>

constexpr uint32_t volume_magic = 0xE5A6203Cu;

// Offsets of the fields, then their sizes in bytes.
constexpr uint32_t volume_magic_offset = 0;       // 4
constexpr uint32_t volume_identifier_offset = 4;  // 4
constexpr uint32_t volume_number_offset = 8;      // 4
constexpr uint32_t volume_data_bytes_offset = 12; // 4
constexpr uint32_t volume_checksum_offset = 16;   // 4
constexpr uint32_t volume_total_offset = 20;      // 8, volume 1 only

constexpr uint32_t first_volume_header_size = 28;
constexpr uint32_t volume_header_size = 20;

struct volume_header {
  uint32_t identifier = 0;
  uint32_t number = 0;
  uint32_t data_bytes = 0;
  uint32_t checksum = 0;
  uint64_t total_size = 0; // volume 1 only

  uint32_t size() const { return number == 1 ? first_volume_header_size : volume_header_size; }
};

// Into bytes, which has room for first_volume_header_size; the header's size.
inline uint32_t put_volume_header(const volume_header& header, uint8_t* bytes) {
  platform::put32(bytes + volume_magic_offset, volume_magic);
  platform::put32(bytes + volume_identifier_offset, header.identifier);
  platform::put32(bytes + volume_number_offset, header.number);
  platform::put32(bytes + volume_data_bytes_offset, header.data_bytes);
  platform::put32(bytes + volume_checksum_offset, header.checksum);
  if (header.number == 1)
    platform::put64(bytes + volume_total_offset, header.total_size);
  return header.size();
}

// The fields of bytes, which holds first_volume_header_size bytes (zeros
// past what was read); false without the magic.
inline bool read_volume_header(const uint8_t* bytes, volume_header* header) {
  if (platform::le32(bytes + volume_magic_offset) != volume_magic)
    return false;
  header->identifier = platform::le32(bytes + volume_identifier_offset);
  header->number = platform::le32(bytes + volume_number_offset);
  header->data_bytes = platform::le32(bytes + volume_data_bytes_offset);
  header->checksum = platform::le32(bytes + volume_checksum_offset);
  header->total_size = header->number == 1 ? platform::le64(bytes + volume_total_offset) : 0;
  return true;
}

#endif
