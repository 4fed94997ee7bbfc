#include "platform/machine/code_page.h"

#include "platform/core/ascii_text.h"
#include "platform/machine/carried_converters.h"
#include "platform/machine/machine.h"

#include <memory>
#include <unicode/ucnv.h>

namespace platform {
namespace {

thread_local int utf8_call_depth = 0;

struct converter_closer {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

bool is_utf8_name(const std::string& name) {
  return ucnv_compareNames(name.c_str(), "utf-8") == 0;
}

// ICU's own name of the converter, from its alias table; "" for a name ICU
// does not know.
std::string canonical_name(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  const char* canonical = ucnv_getAlias(name.c_str(), 0, &status);
  return U_SUCCESS(status) && canonical != nullptr ? canonical : "";
}

bool is_known_name(const std::string& name) {
  return !canonical_name(name).empty();
}

bool is_carried(const std::string& canonical) {
  for (const char* const* carried = carried_converters; *carried != nullptr; ++carried)
    if (canonical == *carried)
      return true;
  return false;
}

// The code pages whose converters compute their bytes and need no table:
// UTF-8, UTF-7, Latin-1, ASCII and ISCII. UTF-16 and UTF-32 are no code
// page of the 8-bit calls, whose names end at the first zero byte.
bool is_computed_8_bit(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, converter_closer> converter(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status))
    return false;
  switch (ucnv_getType(converter.get())) {
  case UCNV_UTF8:
  case UCNV_LATIN_1:
  case UCNV_US_ASCII:
  case UCNV_UTF7:
  case UCNV_ISCII:
    return true;
  default:
    return false;
  }
}

// ICU gives some Windows code page numbers IBM's table of that number
// (cp949 is IBM's Korean PC page, not Windows' Unified Hangul Code): a
// number names Windows' own table wherever ICU has one.
std::string converter_name(const std::string& code_page) {
  size_t digits = code_page.size() > 2 && ascii_lower(code_page.substr(0, 2)) == "cp" ? 2 : 0;
  if (digits == code_page.size() ||
      code_page.find_first_not_of("0123456789", digits) != std::string::npos)
    return code_page;
  std::string windows_name = "windows-" + code_page.substr(digits);
  return is_known_name(windows_name) ? windows_name : code_page;
}

// One converter for the current machine's code page, reopened when it changes.
UConverter* machine_converter() {
  static std::unique_ptr<UConverter, converter_closer> converter;
  static std::string open_name;
  const std::string name = machine_code_page();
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
  return converter_name(machine::current().config().codepage);
}

bool is_code_page_name(const std::string& name) {
  // UTF-8 needs none of ICU's data, so the default machine reads none here.
  // Other names are looked up in ICU's alias table and their tables in the
  // list of what the payload carries: the tables come with the payload,
  // which is found only through the machine being read.
  if (is_utf8_name(name))
    return true;
  std::string converter = converter_name(name);
  std::string canonical = canonical_name(converter);
  return !canonical.empty() && (is_carried(canonical) || is_computed_8_bit(converter));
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

utf8_calls::utf8_calls() {
  ++utf8_call_depth;
}

utf8_calls::~utf8_calls() {
  --utf8_call_depth;
}

} // namespace platform
