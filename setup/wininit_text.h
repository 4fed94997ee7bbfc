// WININIT.INI's text as the 9x family's runtime reads and writes it: text
// mode (CR LF in the file, LF inside) and lines as fgets hands them out.
#ifndef SETUP_WININIT_TEXT_H
#define SETUP_WININIT_TEXT_H

#include <string>

// The bytes of the new WININIT.INI: those of the old file (null: there was
// none) with line put below the [Rename] header, after the entry_count - 1
// lines this run added before. A file without the header gets one at its end.
std::string wininitWithLine(const std::string* old_file, const char* line, int entry_count);

#endif
