// Find data of the 8-bit calls in the wide form: the names converted by the
// caller's rule (UTF-8 or the code page), cut to their fields.
#ifndef PLATFORM_FILES_FIND_DATA_WIDENING_H
#define PLATFORM_FILES_FIND_DATA_WIDENING_H

#include "platform/win32/win32_wide.h"

#include <cstddef>
#include <string>

namespace platform {

// A name cut to capacity - 1 characters and terminated.
void copy_wide_name(const std::u16string& name, WCHAR* out, size_t capacity);

using name_widener = std::u16string (*)(const char* name);

void widen_find_data(const WIN32_FIND_DATAA& in, LPWIN32_FIND_DATAW out, name_widener widen);

} // namespace platform

#endif
