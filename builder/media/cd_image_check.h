// Reads a CD image back and tells, one line per item, whether it is sound:
// its El Torito boot image in floppy emulation, checked as a boot diskette,
// its ISOLINUX entry and isohybrid MBR, and the files of its tree against
// the boot image's. Nothing is written.
#ifndef BUILDER_MEDIA_CD_IMAGE_CHECK_H
#define BUILDER_MEDIA_CD_IMAGE_CHECK_H

#include <functional>
#include <string>

// True when all is sound; every line of the report goes to line.
bool check_cd_image(const std::string& iso_path,
                    const std::function<void(const std::string&)>& line);

#endif
