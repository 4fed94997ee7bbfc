// A GNU message catalogue (the .mo msgfmt writes) read in place from memory:
// translations found by binary search over its sorted original texts.
#ifndef LANGUAGE_MO_CATALOGUE_H
#define LANGUAGE_MO_CATALOGUE_H

#include <cstddef>
#include <cstdint>

class mo_catalogue {
public:
  // The bytes must outlive the object. A catalogue that is not a
  // little-endian .mo, or whose tables lie outside the bytes, holds nothing.
  mo_catalogue(const unsigned char* bytes, size_t size);

  // The translation of original, or null when the catalogue has none.
  const char* find(const char* original) const;

private:
  uint32_t word(size_t at) const;
  // String number index of the table at table_at; null when it lies outside
  // the bytes or is not terminated.
  const char* string_at(uint32_t table_at, uint32_t index) const;

  const unsigned char* bytes;
  size_t size;
  uint32_t count = 0;
  uint32_t originals_at = 0;
  uint32_t translations_at = 0;
};

#endif
