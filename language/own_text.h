// The program's own texts (help, command-line and start errors, terminal
// output) in the language of the catalogue: gettext's message catalogues,
// the German one built into the program.
#ifndef LANGUAGE_OWN_TEXT_H
#define LANGUAGE_OWN_TEXT_H

#include <string>

// The English text itself, or its German translation from po/de.po, built
// in. Texts given here are the msgids xgettext collects.
const char* own_text(const char* english) __attribute__((format_arg(1)));

// own_text(english) as a printf pattern, filled in.
std::string own_format(const char* english, ...) __attribute__((format(printf, 1, 2)));

#endif
