/*
 * Builds wide find data from 8-bit find data: memcpy copies every field before cFileName
 * unchanged, then both names go through the caller's widener and are cut to their fields and
 * terminated.
 */
#include "platform/files/find_data_widening.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {
void copy_wide_name(const std::u16string& name, WCHAR* out, size_t capacity) {
  size_t length = std::min(name.size(), capacity - 1);
  std::copy(name.c_str(), name.c_str() + length, out);
  out[length] = 0;
}

void widen_find_data(const WIN32_FIND_DATAA& in, LPWIN32_FIND_DATAW out, name_widener widen) {
  memcpy(out, &in, offsetof(WIN32_FIND_DATAA, cFileName));
  copy_wide_name(widen(in.cFileName), out->cFileName, MAX_PATH);
  copy_wide_name(widen(in.cAlternateFileName), out->cAlternateFileName, 14);
}

} // namespace platform
