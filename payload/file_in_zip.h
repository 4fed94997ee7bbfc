// One member of a zip_file as an input stream, stored or deflated.
#ifndef PAYLOAD_FILE_IN_ZIP_H
#define PAYLOAD_FILE_IN_ZIP_H

#include "payload/file_interfaces.h"
#include "payload/zip_file.h"
#include "payload/zip_format.h"

#include <cstdint>

struct z_stream_s;

class file_in_zip : public input_file {
public:
  // Opens the member of the given central directory entry; error tells
  // whether it can be read. The owner must outlive the stream.
  file_in_zip(zip_file& owner, const uint8_t* entry);
  ~file_in_zip() override;
  file_in_zip(const file_in_zip&) = delete;
  file_in_zip& operator=(const file_in_zip&) = delete;

  // Reads up to the member's size. The read that delivers the last byte, or
  // that finds the member ending early, sets bad_format when the member does
  // not hold what its directory entry says; its count is still the bytes
  // delivered, which are then not to be used.
  void read(void* buffer, uint32_t length, uint32_t* count) override;
  // Starts over at the member's first byte.
  int64_t rewind() override;
  int64_t size() override { return entry.uncompressed_size(); }

private:
  bool read_local_header();
  bool sizes_possible() const;
  bool start_inflating();
  uint32_t read_stored(void* buffer, uint32_t length);
  uint32_t read_deflated(void* buffer, uint32_t length);

  zip_file& owner;
  const central_entry entry;
  int64_t data_start = 0;
  int64_t data_position = 0;
  uint32_t crc = 0;
  uint32_t compressed_left = 0;
  uint32_t uncompressed_left = 0;
  // Deflated members only: the inflate stream (null until initialised) and its input.
  z_stream_s* inflater = nullptr;
  uint8_t* input = nullptr;
};

#endif
