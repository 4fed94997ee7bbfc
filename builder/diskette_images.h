// The image files that hold the diskettes of a volume set when the drive is
// an image: beside the first, "floppy-a-2.img", "floppy-a-3.img", ...
#ifndef BUILDER_DISKETTE_IMAGES_H
#define BUILDER_DISKETTE_IMAGES_H

#include "platform/win32/win32_types.h"

#include <cstdint>
#include <string>

// The image of diskette number (2 and up) of the set whose first is first.
std::string numbered_image_path(const std::string& first, uint32_t number);

// The size in KB of the diskette at path (an image or a device), 1440 when
// it cannot be told.
uint32_t diskette_kilobytes(const std::string& path);

// Makes path ready to take a diskette of the set: a missing file becomes a
// blank diskette image of kilobytes; a blank diskette image, or one that
// holds nothing but volume files (a diskette of an earlier set, which the
// command line takes as well), is formatted again at that size; anything
// else is left alone and refused with ERROR_FILE_EXISTS.
DWORD make_blank_diskette_image(const std::string& path, uint32_t kilobytes);

#endif
