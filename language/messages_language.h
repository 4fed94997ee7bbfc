// Which language the user's locale asks for: English for an English locale,
// German for every other locale, C and POSIX included.
#ifndef LANGUAGE_MESSAGES_LANGUAGE_H
#define LANGUAGE_MESSAGES_LANGUAGE_H

// The locale that governs messages, as POSIX settles it: LC_ALL, else
// LC_MESSAGES, else LANG, the first that is set and not empty.
const char* messages_locale();

// Whether a locale name such as "en_GB.UTF-8" or "en" names English.
bool locale_is_english(const char* locale);

// The one choice of the program's language: the catalogue's and its own texts'.
bool messages_in_english();

#endif
