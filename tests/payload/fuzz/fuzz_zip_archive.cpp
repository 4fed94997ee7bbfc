// Any bytes as a payload archive: list it, open every member and read it to
// its end in pieces whose size the input picks.
#include "memory_file.h"
#include "payload/zip_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_file archive(std::string(reinterpret_cast<const char*>(data), size));
  zip_file zip(&archive);
  std::unique_ptr<dir_listing> listing(zip.open_dir());
  if (!listing)
    return 0;
  const uint32_t piece = size > 0 ? 1u + data[size - 1] * 129u : 1u;
  std::vector<char> buffer(piece);
  while (listing->next()) {
    const char16_t* name = listing->name();
    if (name != nullptr)
      listing->matches(name);
    std::unique_ptr<input_file> member(listing->open());
    listing->error = file_ok;
    if (!member)
      continue;
    for (uint32_t count = 1; count > 0 && member->error == file_ok;)
      member->read(buffer.data(), piece, &count);
  }
  delete zip.open_read("volmobld.msg");
  return 0;
}
