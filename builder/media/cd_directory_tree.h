// The directory records of an ISO 9660 image, walked without following
// them twice: a directory whose record points back at one already seen
// would send a reader down /boot/boot/boot/... until it runs out of time.
#ifndef BUILDER_MEDIA_CD_DIRECTORY_TREE_H
#define BUILDER_MEDIA_CD_DIRECTORY_TREE_H

#include <cstdint>
#include <vector>

// True when a directory of image is reached twice from its root (a loop or
// a directory in two places); the parts past image's end are not walked.
bool cd_directories_repeat(const std::vector<uint8_t>& image);

#endif
