// Whole host files read and written in one go: the pieces a medium is made
// of are small (a diskette image at most).
#ifndef BUILDER_MEDIA_HOST_FILE_H
#define BUILDER_MEDIA_HOST_FILE_H

#include <cstdint>
#include <string>
#include <vector>

bool read_host_file(const std::string& path, std::vector<uint8_t>* bytes);
// Its first size bytes at most.
bool read_host_file_start(const std::string& path, size_t size, std::vector<uint8_t>* bytes);

// Mode 0644; not flushed to the disk.
bool write_host_file(const std::string& path, const std::vector<uint8_t>& bytes);

// Everything written to the file system that holds path reaches the disk
// (syncfs): one flush for a folder of files instead of one for each.
bool flush_file_system(const std::string& path);

#endif
