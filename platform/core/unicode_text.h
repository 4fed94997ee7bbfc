// Text as Windows and the host see it, whatever the machine: UTF-8 <-> UTF-16
// for the wide calls, and names compared the way Windows compares them.
#ifndef PLATFORM_CORE_UNICODE_TEXT_H
#define PLATFORM_CORE_UNICODE_TEXT_H

#include "platform/win32/win32_types.h"

#include <string>

namespace platform {

// UTF-16 <-> UTF-8 for the wide calls; null gives "". Zeros inside a
// counted text are kept.
std::string utf8_from_wide(const WCHAR* text);
std::string utf8_from_wide(const std::u16string& text);
std::u16string wide_from_utf8(const std::string& text);

// Names compared as Windows compares them: every letter by its simple upper
// case, not only A to Z (so "Ä" and "ä" are one name).
bool same_name(const std::string& a, const std::string& b);
std::u32string folded_name(const std::string& name);

} // namespace platform

#endif
