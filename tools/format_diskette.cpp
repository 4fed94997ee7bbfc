// volmobld-format: makes a blank FAT12 diskette image (or formats a floppy
// device) that the wizard can build on.
#include "platform/volume.h"
#include "platform/win32_errors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static int usage() {
  std::fprintf(stderr, "usage: volmobld-format IMAGE [720|1440|2880]\n"
                       "Writes a blank FAT12 diskette of that many kilobytes (default 1440).\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3)
    return usage();
  uint32_t kilobytes = 1440;
  if (argc == 3) {
    char* end = nullptr;
    kilobytes = static_cast<uint32_t>(std::strtoul(argv[2], &end, 10));
    if (*end != '\0' || (kilobytes != 720 && kilobytes != 1440 && kilobytes != 2880))
      return usage();
  }
  DWORD error = platform::format_floppy_image(argv[1], kilobytes);
  if (error != ERROR_SUCCESS) {
    std::fprintf(stderr, "volmobld-format: %s: cannot format (Windows error %u)\n", argv[1],
                 static_cast<unsigned>(error));
    return 1;
  }
  return 0;
}
