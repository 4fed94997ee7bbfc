#include "language/mo_catalogue.h"

#include <cstring>

namespace {

constexpr uint32_t mo_magic = 0x950412de;
constexpr size_t mo_header_size = 28;
constexpr size_t table_entry_size = 8; // length, offset

} // namespace

mo_catalogue::mo_catalogue(const unsigned char* bytes, size_t size) : bytes(bytes), size(size) {
  if (size < mo_header_size || word(0) != mo_magic)
    return;
  const uint64_t entries = word(8);
  const uint64_t originals = word(12);
  const uint64_t translations = word(16);
  if (originals + entries * table_entry_size > size ||
      translations + entries * table_entry_size > size)
    return;
  count = static_cast<uint32_t>(entries);
  originals_at = static_cast<uint32_t>(originals);
  translations_at = static_cast<uint32_t>(translations);
}

uint32_t mo_catalogue::word(size_t at) const {
  uint32_t value = 0;
  for (int byte = 3; byte >= 0; --byte)
    value = value << 8 | bytes[at + static_cast<size_t>(byte)];
  return value;
}

const char* mo_catalogue::string_at(uint32_t table_at, uint32_t index) const {
  const size_t entry = table_at + static_cast<size_t>(index) * table_entry_size;
  const uint64_t length = word(entry);
  const uint64_t offset = word(entry + 4);
  if (offset + length >= size || bytes[offset + length] != '\0')
    return nullptr;
  return reinterpret_cast<const char*>(bytes + offset);
}

const char* mo_catalogue::find(const char* original) const {
  uint32_t low = 0;
  uint32_t high = count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const char* candidate = string_at(originals_at, middle);
    if (candidate == nullptr)
      return nullptr;
    const int order = std::strcmp(original, candidate);
    if (order == 0)
      return string_at(translations_at, middle);
    if (order < 0)
      high = middle;
    else
      low = middle + 1;
  }
  return nullptr;
}
