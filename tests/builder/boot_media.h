// The media a boot diskette goes on, as the program makes them: the diskette
// image itself, a CD image that boots its diskette image through ISOLINUX
// and memdisk (or in El Torito floppy emulation), that CD image written as it
// is onto a USB disk, and a USB stick that holds the diskette image at
// sector 0.
#ifndef TESTS_BUILDER_BOOT_MEDIA_H
#define TESTS_BUILDER_BOOT_MEDIA_H

#include <cstdint>
#include <filesystem>
#include <string>

namespace boot_media {

enum class medium { diskette, cd, cd_image_on_usb_disk, usb_stick };

// What the stand-in loader shows once the medium has booted.
extern const char loader_text[];

// The medium of kind in folder, holding a boot diskette of kilobytes (1440
// or 2880); its path, empty after a failure (reported) or, with why_not
// set, where this computer cannot make it.
std::string make(medium kind, uint32_t kilobytes, const std::filesystem::path& folder,
                 std::string* why_not);

} // namespace boot_media

#endif
