#include "platform/machine/code_page.h"

#include "platform/machine/machine.h"

#include <memory>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace platform {
namespace {

thread_local int utf8_call_depth = 0;

struct converter_closer {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

bool is_utf8_name(const std::string& name) {
  return ucnv_compareNames(name.c_str(), "utf-8") == 0;
}

// One converter for the current machine's code page, reopened when it changes.
UConverter* machine_converter() {
  static std::unique_ptr<UConverter, converter_closer> converter;
  static std::string open_name;
  const std::string& name = machine::current().config().codepage;
  if (!converter || open_name != name) {
    UErrorCode status = U_ZERO_ERROR;
    converter.reset(ucnv_open(name.c_str(), &status));
    open_name = name;
    if (U_FAILURE(status))
      converter.reset();
  }
  return converter.get();
}

// Code pages that are UTF-8 pass bytes through, so host names that are no
// valid UTF-8 still reach their files.
bool passes_through() {
  return utf8_call_depth > 0 || is_utf8_name(machine::current().config().codepage);
}

std::u16string wide_from_code_page(UConverter* converter, const std::string& text) {
  std::u16string wide(text.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(converter);
  int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(&wide[0]),
                                 static_cast<int32_t>(wide.size()), text.data(),
                                 static_cast<int32_t>(text.size()), &status);
  wide.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return wide;
}

} // namespace

std::string machine_code_page() {
  return machine::current().config().codepage;
}

bool is_code_page_name(const std::string& name) {
  // UTF-8 needs none of ICU's data, so the default machine reads none here.
  if (is_utf8_name(name))
    return true;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name.c_str(), &status);
  ucnv_close(converter);
  return U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
}

std::string utf8_from_code_page(const std::string& text) {
  if (passes_through())
    return text;
  UConverter* converter = machine_converter();
  if (converter == nullptr)
    return text;
  return utf8_from_wide(wide_from_code_page(converter, text));
}

std::string code_page_from_utf8(const std::string& text) {
  if (passes_through())
    return text;
  UConverter* converter = machine_converter();
  if (converter == nullptr)
    return text;
  std::u16string wide = wide_from_utf8(text);
  std::string bytes(wide.size() * 4 + 1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(converter);
  int32_t length = ucnv_fromUChars(converter, &bytes[0], static_cast<int32_t>(bytes.size()),
                                   reinterpret_cast<const UChar*>(wide.data()),
                                   static_cast<int32_t>(wide.size()), &status);
  bytes.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return bytes;
}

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

utf8_calls::utf8_calls() {
  ++utf8_call_depth;
}

utf8_calls::~utf8_calls() {
  --utf8_call_depth;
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
