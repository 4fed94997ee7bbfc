// One 32-byte directory entry, and the 8.3 and long names it carries.
#ifndef PLATFORM_FAT_DIRECTORY_ENTRY_H
#define PLATFORM_FAT_DIRECTORY_ENTRY_H

#include "platform/fat/fat_layout.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace platform::fat {

struct directory_entry {
  uint8_t bytes[dir_entry_size] = {};

  bool is_end() const { return bytes[0] == slot_end; }
  bool is_deleted() const { return bytes[0] == slot_deleted; }
  bool in_use() const { return !is_end() && !is_deleted(); }
  uint8_t attributes() const { return bytes[dir_attributes]; }
  bool is_long_name_part() const {
    return (attributes() & attribute_long_name_mask) == attribute_long_name;
  }
  bool is_volume_label() const {
    return !is_long_name_part() && (attributes() & attribute_volume_label);
  }
  bool is_directory() const { return (attributes() & attribute_directory) != 0; }
  // "." and "..".
  bool is_dot() const { return bytes[0] == '.'; }

  uint32_t first_cluster() const;
  void set_first_cluster(uint32_t cluster);
  uint32_t size() const;
  void set_size(uint32_t size);

  // "KELVANE.SYS" in UTF-8; with lower_case, as the entry's case bits ask
  // for display.
  std::string short_name(bool lower_case = false) const;
  bool same_name(const directory_entry& other) const;
  void set_name(const uint8_t name[dir_name_size], uint8_t case_bits);

  // Local time, as DOS keeps it.
  time_t modified() const;
  void stamp_created(time_t now);
  void stamp_modified(time_t now);

  // The check sum that ties long name parts to this entry.
  uint8_t name_checksum() const;
};

// A new entry's 8.3 name from a path component, upper case, with the case
// bits that keep an all-lower-case part lower-case for display. False when
// the component is no valid 8.3 name.
bool make_short_name(const std::string& component, uint8_t name[dir_name_size], uint8_t* case_bits);

// Windows ignores trailing dots and blanks of a component.
std::string without_trailing_dots(const std::string& component);

// Appends the 13 characters of a long-name part; false at its terminator.
bool append_long_name_part(const directory_entry& part, std::u16string* name);

// What Windows accepts as a long name: 1 to 255 UTF-16 units, surrogates in
// pairs, no control character and none of \ / : * ? " < > |.
bool valid_long_name(const std::u16string& name);

// Appends the UTF-8 of a valid long name.
void append_utf8(const std::u16string& text, std::string* out);

} // namespace platform::fat

#endif
