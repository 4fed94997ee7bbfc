// Letter case and blanks the way file names and machine.ini treat them:
// ASCII only, whatever the code page.
#ifndef PLATFORM_CORE_ASCII_TEXT_H
#define PLATFORM_CORE_ASCII_TEXT_H

#include <string>

namespace platform {

inline char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

inline std::string ascii_upper(std::string text) {
  for (char& c : text)
    c = ascii_upper(c);
  return text;
}

inline std::string ascii_lower(std::string text) {
  for (char& c : text)
    c = ascii_lower(c);
  return text;
}

inline bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i]))
      return false;
  return true;
}

inline std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos)
    return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace platform

#endif
