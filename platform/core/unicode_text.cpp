#include "platform/core/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace platform {

std::string utf8_from_wide(const WCHAR* text) {
  return text == nullptr ? std::string() : utf8_from_wide(std::u16string(text));
}

std::string utf8_from_wide(const std::u16string& text) {
  std::string utf8(text.size() * 3 + 1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t done = 0;
  u_strToUTF8WithSub(&utf8[0], static_cast<int32_t>(utf8.size()), &done,
                     reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                     0xFFFD, nullptr, &status);
  utf8.resize(U_SUCCESS(status) ? static_cast<size_t>(done) : 0);
  return utf8;
}

std::u16string wide_from_utf8(const std::string& text) {
  std::u16string wide(text.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(&wide[0]), static_cast<int32_t>(wide.size()),
                       &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
  wide.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return wide;
}

// Bytes that are no UTF-8 stand for themselves, so every name still compares.
std::u32string folded_name(const std::string& name) {
  std::u32string folded;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name.data());
  int32_t length = static_cast<int32_t>(name.size());
  for (int32_t at = 0; at < length;) {
    int32_t start = at;
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    folded += static_cast<char32_t>(c < 0 ? 0xDC00 + bytes[start] : u_toupper(c));
  }
  return folded;
}

bool same_name(const std::string& a, const std::string& b) {
  return a == b || folded_name(a) == folded_name(b);
}

} // namespace platform
