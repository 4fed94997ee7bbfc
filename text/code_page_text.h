// Conversions between UTF-16 (catalogue and toolkit text), the toolkit's
// UTF-8 strings and the machine's code page, through ICU's default
// converter. Failures give empty text, never an error.
#ifndef TEXT_CODE_PAGE_TEXT_H
#define TEXT_CODE_PAGE_TEXT_H

#include <fx.h>

#include <string>

// The code page converter every conversion without a named code page uses,
// opened during static construction (after ICU's data is chosen).
struct UConverter;
UConverter* default_converter();

// To narrow, into a buffer: at most capacity - 1 bytes and a terminator;
// the converted length.
int narrow_into(const FX::FXString& text, char* buffer, int capacity);

// To narrow, new copy: 3 x length + 1 bytes the caller frees with delete[];
// null for null.
char* narrow_copy(const char16_t* text);

// To narrow, counted: length characters of source (the terminator counts
// when it is to be converted too) into at most capacity bytes.
void narrow_counted(char* buffer, int capacity, const char16_t* source, int length);

// To wide, counted: length bytes of source into at most capacity characters.
void wide_counted(char16_t* buffer, int capacity, const char* source, int length);

// To wide, into a toolkit string; emptied when the conversion fails.
void wide_into(FX::FXString& out, const char* source, int length);

// UTF-16 <-> the toolkit's UTF-8 strings.
std::u16string wide_of(const FX::FXString& text);
FX::FXString string_of(const char16_t* text);

#endif
