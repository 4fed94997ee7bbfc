// The one error byte every file, file space, archive object and disk device carries.
#ifndef PAYLOAD_FILE_OBJECT_H
#define PAYLOAD_FILE_OBJECT_H

#include <cstdint>

enum file_error : uint8_t {
  file_ok = 0,
  read_failed = 1,
  end_of_data = 2,
  write_failed = 3,
  disk_full = 4,
  seek_failed = 5,
  out_of_memory = 6,
  open_failed = 7,
  delete_failed = 8,
  move_failed = 9,
  create_failed = 10,
  not_ready = 11,
  write_protected = 12,
  bad_format = 13,
  not_supported = 14,
  cancelled = 15,
};

// Operations set error; callers read it after the call and write 0 to
// acknowledge it. On streams it is sticky until acknowledged.
class file_object {
public:
  virtual ~file_object() = default;
  uint8_t error = file_ok;
};

#endif
