// Which catalogue the user's locale asks for: English for an English locale,
// the shipped German one for every other locale, C and POSIX included.
#ifndef PAYLOAD_CATALOGUE_LANGUAGE_H
#define PAYLOAD_CATALOGUE_LANGUAGE_H

// The locale that governs messages, as POSIX settles it: LC_ALL, else
// LC_MESSAGES, else LANG, the first that is set and not empty.
const char* messages_locale();

// Whether a locale name such as "en_GB.UTF-8" or "en" names English.
bool locale_is_english(const char* locale);

// A text of the program's own that the catalogue lacks, in the language the
// catalogue is chosen in.
const char* in_messages_language(const char* english, const char* german);

#endif
