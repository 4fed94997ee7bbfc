// The zip records the archive reader looks at (PKWARE application note), all
// little-endian: where each field lies, and the records' sizes before their
// variable parts.
#ifndef PAYLOAD_ZIP_FORMAT_H
#define PAYLOAD_ZIP_FORMAT_H

#include "platform/core/byte_order.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t signature_size = 4;

// End of central directory record, then its comment.
constexpr uint32_t end_record_signature = 0x06054b50;
constexpr uint32_t end_record_size = 22;
constexpr uint32_t end_disk_number = 4;       // 2
constexpr uint32_t end_directory_disk = 6;    // 2
constexpr uint32_t end_entries_on_disk = 8;   // 2
constexpr uint32_t end_entries_total = 10;    // 2
constexpr uint32_t end_directory_size = 12;   // 4
constexpr uint32_t end_directory_offset = 16; // 4
constexpr uint32_t end_comment_length = 20;   // 2

// Local file header, then name, extra field and data.
constexpr uint32_t local_header_signature = 0x04034b50;
constexpr uint32_t local_header_size = 30;
constexpr uint32_t local_version_needed = 4;     // 2
constexpr uint32_t local_flags = 6;              // 2
constexpr uint32_t local_method = 8;             // 2
constexpr uint32_t local_time = 10;              // 2
constexpr uint32_t local_date = 12;              // 2
constexpr uint32_t local_crc = 14;               // 4
constexpr uint32_t local_compressed_size = 18;   // 4
constexpr uint32_t local_uncompressed_size = 22; // 4
constexpr uint32_t local_name_length = 26;       // 2
constexpr uint32_t local_extra_length = 28;      // 2

// Central directory entry, then name, extra field and comment.
constexpr uint32_t central_entry_signature = 0x02014b50;
constexpr uint32_t central_entry_size = 46;
constexpr uint32_t central_version_made_by = 4;      // 2
constexpr uint32_t central_version_needed = 6;       // 2
constexpr uint32_t central_flags = 8;                // 2
constexpr uint32_t central_method = 10;              // 2
constexpr uint32_t central_time = 12;                // 2
constexpr uint32_t central_date = 14;                // 2
constexpr uint32_t central_crc = 16;                 // 4
constexpr uint32_t central_compressed_size = 20;     // 4
constexpr uint32_t central_uncompressed_size = 24;   // 4
constexpr uint32_t central_name_length = 28;         // 2
constexpr uint32_t central_extra_length = 30;        // 2
constexpr uint32_t central_comment_length = 32;      // 2
constexpr uint32_t central_disk_start = 34;          // 2
constexpr uint32_t central_internal_attributes = 36; // 2
constexpr uint32_t central_external_attributes = 38; // 4
constexpr uint32_t central_local_header_offset = 42; // 4

constexpr uint16_t method_stored = 0;
constexpr uint16_t method_deflated = 8;
constexpr uint16_t flag_data_descriptor = 1 << 3;

// Deflate spends at least two bits on every 258 bytes it puts out.
constexpr uint64_t deflate_max_ratio = 1032;

// One entry of the central directory, read in place.
struct central_entry {
  const uint8_t* record;

  uint16_t method() const { return platform::le16(record + central_method); }
  uint32_t crc() const { return platform::le32(record + central_crc); }
  uint32_t compressed_size() const { return platform::le32(record + central_compressed_size); }
  uint32_t uncompressed_size() const { return platform::le32(record + central_uncompressed_size); }
  uint16_t name_length() const { return platform::le16(record + central_name_length); }
  uint32_t local_header_offset() const {
    return platform::le32(record + central_local_header_offset);
  }
  const uint8_t* name() const { return record + central_entry_size; }
  size_t length() const {
    return central_entry_size + name_length() + platform::le16(record + central_extra_length) +
           platform::le16(record + central_comment_length);
  }
};

#endif
