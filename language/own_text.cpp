#include "language/own_text.h"

#include "language/german_texts.h"
#include "language/messages_language.h"
#include "language/mo_catalogue.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// The texts are built in: no locale of the system, no LANGUAGE and no
// folder beside the program decides, only messages_in_english(), which
// only an explicit request makes English.
const char* own_text(const char* english) {
  static const bool german = !messages_in_english();
  if (!german)
    return english;
  static const mo_catalogue catalogue(german_texts, german_texts_size);
  const char* translated = catalogue.find(english);
  return translated != nullptr ? translated : english;
}

std::string own_format(const char* english, ...) {
  const char* pattern = own_text(english);
  va_list arguments;
  va_start(arguments, english);
  va_list measuring;
  va_copy(measuring, arguments);
  int length = std::vsnprintf(nullptr, 0, pattern, measuring);
  va_end(measuring);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0)
    std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
  va_end(arguments);
  return text;
}
