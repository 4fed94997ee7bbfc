// The English catalogue (payload-files/catalogue.en.txt as the catalogue
// compiler writes it), built into the program: English is asked for
// explicitly, and the payload carries only the German one.
#ifndef PAYLOAD_ENGLISH_CATALOGUE_H
#define PAYLOAD_ENGLISH_CATALOGUE_H

#include <cstddef>

extern const unsigned char english_catalogue[];
extern const size_t english_catalogue_size;

#endif
