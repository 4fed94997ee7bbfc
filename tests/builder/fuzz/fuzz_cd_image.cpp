// Any bytes as a CD image: the CD image check reads it and must end with a
// verdict, whatever its descriptors, directories, boot catalogue and boot
// image claim, in a report the image's files bound, and leave the image as
// it was.
//
// Input: records of a sector's number (16 bits little-endian, modulo
// most_sectors) and its 2048 bytes, the last record's perhaps fewer; the
// sectors not given are zeros and the image ends after the highest one given.
#include "fuzz_work.h"

#include "builder/media/cd_image_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr size_t cd_sector = 2048;
constexpr size_t record_head = 2;
// 8 MB: more than the program's largest CD image.
constexpr size_t most_sectors = 4096;
// The report: the image, its boot image as a diskette, and a line per file
// of a diskette's root directory at most.
constexpr size_t most_lines = 64 + 2 * 512;
constexpr size_t longest_line = 4096;

std::string image_path() {
  static const std::string path = fuzz_work_directory("fuzz-cd-image") + "/image.iso";
  return path;
}

std::string image_of(const uint8_t* data, size_t size) {
  std::string image;
  for (size_t at = 0; at + record_head <= size;) {
    const size_t sector = (data[at] | data[at + 1] << 8) % most_sectors;
    const size_t length = std::min(cd_sector, size - at - record_head);
    if (image.size() < (sector + 1) * cd_sector)
      image.resize((sector + 1) * cd_sector, '\0');
    image.replace(sector * cd_sector, length,
                  reinterpret_cast<const char*>(data + at + record_head), length);
    at += record_head + length;
  }
  return image;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string image = image_of(data, size);
  {
    std::ofstream out(image_path(), std::ios::binary | std::ios::trunc);
    out << image;
    if (!out.flush())
      fail("cannot write the image");
  }
  size_t lines = 0;
  // FUZZ_SHOW_REPORT=1 prints the report, to see what an input does.
  static const bool show = getenv("FUZZ_SHOW_REPORT") != nullptr;
  check_cd_image(image_path(), [&](const std::string& line) {
    if (show)
      fprintf(stderr, "%s\n", line.c_str());
    if (line.find(": ") == std::string::npos)
      fail("a report line that names no item");
    if (line.size() > longest_line)
      fail("a report line longer than any item can need");
    ++lines;
  });
  if (lines == 0)
    fail("no verdict at all");
  if (lines > most_lines)
    fail("more report lines than the image can account for");
  if (file_bytes(image_path()) != image)
    fail("the check wrote to the image");
  return 0;
}
