// Media that hold one diskette image (a CD image, a USB stick) cannot take
// the next diskette of a volume set: the whole set goes onto one diskette,
// 1.44 MB where it fits, else 2.88 MB.
#ifndef BUILDER_MEDIA_ONE_DISKETTE_H
#define BUILDER_MEDIA_ONE_DISKETTE_H

#include <cstdint>
#include <string>

// The diskette sizes a medium's image may have, smallest first.
constexpr uint32_t one_diskette_sizes[] = {1440, 2880};

// Formats a blank diskette image at path, the smallest of one_diskette_sizes
// that takes the boot files and the whole volume set, and gives its size in
// KB. 0 when none takes them (or the payload or path fails); *why then says
// so in plain words.
uint32_t make_blank_image_for_set(const std::string& path, std::string* why);

#endif
