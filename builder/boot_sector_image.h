// The 512-byte boot sector whose jump (bytes 0 to 2) and boot code (bytes 62
// to 509) a build writes over sector 0 of the diskette.
#ifndef BUILDER_BOOT_SECTOR_IMAGE_H
#define BUILDER_BOOT_SECTOR_IMAGE_H

#include <cstdint>

extern const uint8_t boot_sector_image[512];

#endif
