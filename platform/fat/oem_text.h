// The text of 8.3 names as DOS wrote them: bytes of an OEM code page.
#ifndef PLATFORM_FAT_OEM_TEXT_H
#define PLATFORM_FAT_OEM_TEXT_H

#include <string>

namespace platform::fat {

// The OEM code page of the diskettes this layer reads and writes: 850, the
// German DOS's, which agrees with 437 on every letter German names use.
extern const char oem_code_page[];

// The layer keeps names as UTF-8; bytes that are no character become '_'.
std::string utf8_from_oem(const std::string& oem);

} // namespace platform::fat

#endif
