#include "platform/machine/code_page.h"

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

utf8_calls::utf8_calls() {
  ++utf8_call_depth;
}

utf8_calls::~utf8_calls() {
  --utf8_call_depth;
}

} // namespace platform
