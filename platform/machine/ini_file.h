// The INI dialect of machine.ini: "[section]" lines, "key = value" lines,
// ';' starting a comment anywhere on a line, blank lines ignored.
#ifndef PLATFORM_MACHINE_INI_FILE_H
#define PLATFORM_MACHINE_INI_FILE_H

#include <string>
#include <vector>

namespace platform {

// One meaningful line: a section header (key empty) or a key line with the
// section it belongs to. Text is trimmed; letter case is kept.
struct ini_line {
  int number = 0;
  std::string section;
  std::string key;
  std::string value;
};

struct ini_syntax_error {
  int line = 0;
  std::string message;
};

// False at the first line that is neither blank, a comment, a section
// header nor a key line inside a section.
bool read_ini(const std::string& text, std::vector<ini_line>* out, ini_syntax_error* error);

} // namespace platform

#endif
