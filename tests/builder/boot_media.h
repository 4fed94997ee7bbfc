// The media a boot diskette goes on, made from what the program builds: the
// diskette image itself, a CD image that boots from it in El Torito floppy
// emulation, and a USB stick that holds it at sector 0.
#ifndef TESTS_BUILDER_BOOT_MEDIA_H
#define TESTS_BUILDER_BOOT_MEDIA_H

#include <cstdint>
#include <filesystem>
#include <string>

namespace boot_media {

enum class medium { diskette, cd, usb_stick };

const char* name_of(medium kind);

// What the stand-in loader shows once the medium has booted.
extern const char loader_text[];

// The boot diskette of kilobytes (1440 or 2880) the program builds in folder,
// made into kind; the path of the medium, empty after a failure (reported).
std::string make(medium kind, uint32_t kilobytes, const std::filesystem::path& folder);

} // namespace boot_media

#endif
