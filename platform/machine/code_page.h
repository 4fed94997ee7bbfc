// The machine's code page: the 8-bit calls take and give text in it, the
// host and the rest of the layer use UTF-8. ICU converts between them.
#ifndef PLATFORM_MACHINE_CODE_PAGE_H
#define PLATFORM_MACHINE_CODE_PAGE_H

#include "platform/core/unicode_text.h"

#include <string>

namespace platform {

// The ICU converter name of the 8-bit calls: machine.ini's codepage, where a
// Windows code page number (cp949, 949) names Windows' table of it
// (windows-949) wherever ICU has one.
std::string machine_code_page();

// Whether ICU knows a converter of that name (cp1252, iso-8859-2, utf-8, ...).
bool is_code_page_name(const std::string& name);

// 8-bit call text -> UTF-8, and back; a character the code page cannot hold
// comes back as the converter's substitution character.
std::string utf8_from_code_page(const std::string& text);
std::string code_page_from_utf8(const std::string& text);

// While one lives, the 8-bit calls of this thread take and give UTF-8: the
// wide calls run through them this way.
class utf8_calls {
public:
  utf8_calls();
  ~utf8_calls();
  utf8_calls(const utf8_calls&) = delete;
  utf8_calls& operator=(const utf8_calls&) = delete;
};

} // namespace platform

#endif
