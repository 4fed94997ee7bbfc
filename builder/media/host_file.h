// Whole host files read and written in one go: the pieces a medium is made
// of are small (a diskette image at most).
#ifndef BUILDER_MEDIA_HOST_FILE_H
#define BUILDER_MEDIA_HOST_FILE_H

#include <cstdint>
#include <string>
#include <vector>

bool read_host_file(const std::string& path, std::vector<uint8_t>* bytes);

// Written and flushed to the disk (fsync), mode 0644.
bool write_host_file(const std::string& path, const std::vector<uint8_t>& bytes);

#endif
