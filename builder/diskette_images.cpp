#include "builder/diskette_images.h"

#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 1440;
  off_t end = lseek(fd, 0, SEEK_END);
  close(fd);
  for (uint32_t kilobytes : {720u, 1440u, 2880u})
    if (end == off_t(kilobytes) * 1024)
      return kilobytes;
  return 1440;
}

DWORD make_blank_diskette_image(const std::string& path, uint32_t kilobytes) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<platform::volume> disk =
        S_ISREG(st.st_mode) ? platform::open_floppy_volume(path, &error) : nullptr;
    std::vector<platform::entry_info> files;
    if (!disk || disk->list("", &files) != ERROR_SUCCESS || !files.empty())
      return ERROR_FILE_EXISTS;
  }
  return platform::format_floppy_image(path, kilobytes);
}
