// A zip archive read in place from a stream, possibly behind other data (an
// archive appended to the program image): the end record is searched from the
// end and every recorded offset is corrected by where the archive really starts.
#ifndef PAYLOAD_ZIP_FILE_H
#define PAYLOAD_ZIP_FILE_H

#include "payload/file_interfaces.h"
#include "payload/zip_format.h"

#include <cstdint>

class zip_file : public dir_source {
public:
  // The archive stream must also be a seekable_file; it is not owned and must
  // outlive this object and everything opened from it. Afterwards error tells
  // whether the archive could be read.
  explicit zip_file(input_file* archive);
  ~zip_file() override;
  zip_file(const zip_file&) = delete;
  zip_file& operator=(const zip_file&) = delete;

  dir_listing* open_dir() override;
  // The first entry in directory order whose name matches; see zip_name_matches.
  input_file* open_read(const char* name) override;

  int64_t base_offset() const { return base; }

private:
  friend class dir_in_zip;
  friend class file_in_zip;

  bool find_end_record(int64_t* position);
  void read_directory(int64_t end_position);
  bool directory_fits() const;
  // Positions the archive and reads; an archive error is taken over (the
  // stream's own code is acknowledged) and answered with false.
  bool read_at(int64_t position, void* buffer, uint32_t length, uint32_t* count);
  const uint8_t* first_entry() const { return directory; }

  input_file* archive;
  seekable_file* positioner;
  int64_t archive_size = 0;
  int64_t directory_position = 0;
  int64_t base = 0;
  uint16_t entry_count = 0;
  uint32_t directory_size = 0;
  // Central directory, end record and comment; null when construction failed.
  uint8_t* directory = nullptr;
};

// Names match when they have the same length and every character is below 128
// and equal after folding ASCII letters to lower case and '/' to '\'.
bool zip_name_matches(const uint8_t* entry_name, uint16_t length, const char* name);
bool zip_name_matches(const uint8_t* entry_name, uint16_t length, const char16_t* name);

#endif
