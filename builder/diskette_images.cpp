#include "builder/diskette_images.h"

#include "platform/fat/floppy_disk.h"
#include "platform/machine/floppy_backing.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

std::string numbered_image_path(const std::string& first, uint32_t number) {
  size_t slash = first.rfind('/');
  size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = first.rfind('.');
  // A dot that starts the name ("/x/.img") is no extension.
  if (dot == std::string::npos || dot <= name_start)
    dot = first.size();
  return first.substr(0, dot) + "-" + std::to_string(number) + first.substr(dot);
}

uint32_t diskette_kilobytes(const std::string& path) {
  std::unique_ptr<platform::fat::floppy_disk> disk;
  if (platform::fat::floppy_disk::open(path, false, &disk) != ERROR_SUCCESS)
    return 1440;
  for (uint32_t kilobytes : {720u, 1440u, 2880u})
    if (disk->size() == uint64_t(kilobytes) * 1024)
      return kilobytes;
  return 1440;
}

namespace {

// "volmo" with a number and ".bin", in any letter case, as a set's files are.
bool is_volume_file(const platform::entry_info& file) {
  if (file.attributes & FILE_ATTRIBUTE_DIRECTORY)
    return false;
  std::string name = file.name;
  for (char& c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string prefix = "volmo", suffix = ".bin";
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix))
    return false;
  return std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

DWORD make_blank_diskette_image(const std::string& path, uint32_t kilobytes) {
  std::string why;
  if (platform::examine_floppy_backing(path, &why) != platform::floppy_backing::missing) {
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<platform::volume> disk = platform::open_floppy_volume(path, &error);
    std::vector<platform::entry_info> files;
    if (!disk || disk->list("", &files) != ERROR_SUCCESS ||
        !std::all_of(files.begin(), files.end(), is_volume_file))
      return ERROR_FILE_EXISTS;
  }
  return platform::format_floppy_image(path, kilobytes);
}
