#include "language/messages_language.h"

#include <cstdlib>
#include <initializer_list>

const char* messages_locale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0')
      return value;
  }
  return "";
}

bool locale_is_english(const char* locale) {
  if (locale[0] != 'e' || locale[1] != 'n')
    return false;
  char next = locale[2];
  return next == '\0' || next == '_' || next == '.' || next == '@';
}

bool messages_in_english() {
  return locale_is_english(messages_locale());
}
