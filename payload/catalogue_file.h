// The message catalogue file: entry count, string area size, one offset per
// entry into the string area, then the string area, all little-endian.
#ifndef PAYLOAD_CATALOGUE_FILE_H
#define PAYLOAD_CATALOGUE_FILE_H

#include "payload/catalogue.h"
#include "payload/file_interfaces.h"

#include <cstdint>

constexpr uint32_t catalogue_header_size = 8;
constexpr uint32_t catalogue_strings_start = catalogue_header_size + 4 * catalogue_count;

// The entries the program reads as 8-bit text (code page and locale names);
// every other entry is UTF-16.
constexpr bool catalogue_entry_is_narrow(int index) {
  return index == 195 || index == 197 || index == 199 || index == 921;
}

// Reads a whole catalogue. Fails unless the count is catalogue_count, the
// string area is there in full, every entry starts inside it (UTF-16 ones at
// an even offset) and is terminated inside it. On success entries[i] points
// into *strings, which the caller frees with delete[]; on failure entries is
// left undefined and nothing is allocated.
bool read_catalogue(input_file& stream, const void* entries[catalogue_count], char** strings);

#endif
