// The German texts of the program's own messages: po/de.po as msgfmt
// compiles it, built into every program that speaks, so that a program copied
// alone speaks German too.
#ifndef LANGUAGE_GERMAN_TEXTS_H
#define LANGUAGE_GERMAN_TEXTS_H

#include <cstddef>

extern const unsigned char german_texts[];
extern const size_t german_texts_size;

#endif
