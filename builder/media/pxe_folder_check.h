// Reads a network boot folder back and tells, one line per item, whether it
// is sound: its loaders there, its configuration and iPXE script naming
// memdisk and the image, the image checked as a boot diskette. Nothing is
// written.
#ifndef BUILDER_MEDIA_PXE_FOLDER_CHECK_H
#define BUILDER_MEDIA_PXE_FOLDER_CHECK_H

#include <functional>
#include <string>

// True when all is sound; every line of the report goes to line.
bool check_pxe_folder(const std::string& dir, const std::function<void(const std::string&)>& line);

#endif
