#include "text/code_page_text.h"

#include "platform/machine/code_page.h"
#include "text/icu_data.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

using namespace FX;

namespace {

// ICU on Linux fixes its default converter to UTF-8 (U_CHARSET_IS_UTF8), so
// "opened with no name" means opened by the machine's code page name here.
// The converter follows the machine when a program or test makes another
// one current.
struct default_converter_holder {
  UConverter* converter = nullptr;
  std::string code_page;

  default_converter_holder() {
    use_payload_icu_data();
    follow_machine();
  }
  ~default_converter_holder() { ucnv_close(converter); }
  default_converter_holder(const default_converter_holder&) = delete;
  default_converter_holder& operator=(const default_converter_holder&) = delete;

  void follow_machine() {
    std::string wanted = platform::machine_code_page();
    if (converter != nullptr && wanted == code_page)
      return;
    ucnv_close(converter);
    UErrorCode status = U_ZERO_ERROR;
    converter = ucnv_open(wanted.c_str(), &status);
    if (U_FAILURE(status))
      converter = nullptr;
    code_page = wanted;
  }
};

default_converter_holder holder __attribute__((init_priority(103)));

int32_t length_of(const char16_t* text) {
  return u_strlen(reinterpret_cast<const UChar*>(text));
}

} // namespace

UConverter* default_converter() {
  holder.follow_machine();
  return holder.converter;
}

int narrow_into(const FXString& text, char* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0)
    return 0;
  buffer[0] = '\0';
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(platform::machine_code_page().c_str(), &status);
  if (U_FAILURE(status))
    return 0;
  std::u16string wide = wide_of(text);
  int32_t length =
      ucnv_fromUChars(converter, buffer, capacity - 1, reinterpret_cast<const UChar*>(wide.data()),
                      static_cast<int32_t>(wide.size()), &status);
  ucnv_close(converter);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
    // Too long for the buffer: what fits, cut at a character.
    if (status != U_BUFFER_OVERFLOW_ERROR && status != U_STRING_NOT_TERMINATED_WARNING) {
      buffer[0] = '\0';
      return 0;
    }
    length = capacity - 1;
  }
  buffer[length] = '\0';
  return length;
}

char* narrow_copy(const char16_t* text) {
  if (text == nullptr)
    return nullptr;
  int32_t length = length_of(text);
  int capacity = 3 * length + 1;
  char* copy = new char[capacity];
  narrow_counted(copy, capacity, text, length + 1);
  copy[capacity - 1] = '\0';
  return copy;
}

void narrow_counted(char* buffer, int capacity, const char16_t* source, int length) {
  if (buffer == nullptr || capacity <= 0)
    return;
  UErrorCode status = U_ZERO_ERROR;
  if (default_converter() == nullptr) {
    buffer[0] = '\0';
    return;
  }
  ucnv_reset(default_converter());
  ucnv_fromUChars(default_converter(), buffer, capacity, reinterpret_cast<const UChar*>(source),
                  length, &status);
  if (U_FAILURE(status))
    buffer[0] = '\0';
}

void wide_counted(char16_t* buffer, int capacity, const char* source, int length) {
  if (buffer == nullptr || capacity <= 0)
    return;
  UErrorCode status = U_ZERO_ERROR;
  if (default_converter() == nullptr) {
    buffer[0] = u'\0';
    return;
  }
  ucnv_reset(default_converter());
  ucnv_toUChars(default_converter(), reinterpret_cast<UChar*>(buffer), capacity, source, length,
                &status);
  if (U_FAILURE(status))
    buffer[0] = u'\0';
}

void wide_into(FXString& out, const char* source, int length) {
  out = FXString();
  if (source == nullptr || length < 0 || default_converter() == nullptr)
    return;
  std::u16string wide(static_cast<size_t>(length) + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(default_converter());
  int32_t got = ucnv_toUChars(default_converter(), reinterpret_cast<UChar*>(&wide[0]),
                              static_cast<int32_t>(wide.size()), source, length, &status);
  if (U_SUCCESS(status))
    out = string_of(wide.substr(0, static_cast<size_t>(got)).c_str());
}

std::u16string wide_of(const FXString& text) {
  return platform::wide_from_utf8(std::string(text.text(), static_cast<size_t>(text.length())));
}

FXString string_of(const char16_t* text) {
  std::string utf8 = platform::utf8_from_wide(text);
  return FXString(utf8.c_str(), static_cast<FXint>(utf8.size()));
}
