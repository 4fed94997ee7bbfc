// The entries of a zip_file's central directory, one at a time.
#ifndef PAYLOAD_DIR_IN_ZIP_H
#define PAYLOAD_DIR_IN_ZIP_H

#include "payload/file_interfaces.h"
#include "payload/zip_file.h"

#include <cstdint>

class dir_in_zip : public dir_listing {
public:
  // The owner must outlive the listing.
  explicit dir_in_zip(zip_file& archive) : owner(archive), current(archive.first_entry()) {}
  ~dir_in_zip() override;
  dir_in_zip(const dir_in_zip&) = delete;
  dir_in_zip& operator=(const dir_in_zip&) = delete;

  // The first call makes the first entry current.
  bool next() override;
  // The entry's name bytes as ISO 8859-1; valid until the next call.
  const char16_t* name() override;
  bool matches(const char16_t* name) override;
  bool matches(const char* name);
  int64_t size() override;
  // Failure moves the member's error code to the listing.
  input_file* open() override;
  int attributes() override { return 0; }

private:
  bool on_entry() const { return index > 0 && index <= owner.entry_count && error == file_ok; }

  zip_file& owner;
  uint32_t index = 0;
  const uint8_t* current;
  char16_t* name_buffer = nullptr;
};

#endif
