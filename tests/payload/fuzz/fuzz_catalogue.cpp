// Any bytes as a message catalogue: when it loads, every entry must be
// readable to its terminator inside the string area.
#include "memory_file.h"
#include "payload/catalogue_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_file file(std::string(reinterpret_cast<const char*>(data), size));
  const void* entries[catalogue_count];
  char* strings = nullptr;
  if (!read_catalogue(file, entries, &strings))
    return 0;
  size_t total = 0;
  for (int i = 0; i < catalogue_count; ++i) {
    if (catalogue_entry_is_narrow(i)) {
      total += std::strlen(static_cast<const char*>(entries[i]));
      continue;
    }
    for (const auto* text = static_cast<const char16_t*>(entries[i]); *text != 0; ++text)
      ++total;
  }
  delete[] strings;
  return total == SIZE_MAX;
}
