#include "platform/machine/ini_file.h"

#include "language/own_text.h"
#include "platform/core/ascii_text.h"

#include <algorithm>

namespace platform {
namespace {

std::string without_comment(const std::string& line) {
  return line.substr(0, line.find(';'));
}

bool read_section(const std::string& text, std::string* section, std::string* message) {
  if (text.back() != ']') {
    *message = own_text("']' missing at the end of the section header");
    return false;
  }
  *section = trimmed(text.substr(1, text.size() - 2));
  if (section->empty()) {
    *message = own_text("empty section name");
    return false;
  }
  return true;
}

bool read_key_line(const std::string& text, ini_line* line, std::string* message) {
  size_t equals = text.find('=');
  if (equals == std::string::npos) {
    *message = own_text("expected 'key = value'");
    return false;
  }
  line->key = trimmed(text.substr(0, equals));
  line->value = trimmed(text.substr(equals + 1));
  if (line->key.empty()) {
    *message = own_text("a key is missing before '='");
    return false;
  }
  if (line->section.empty()) {
    *message = own_format("'%s' stands before any [section]", line->key.c_str());
    return false;
  }
  return true;
}

} // namespace

bool read_ini(const std::string& text, std::vector<ini_line>* out, ini_syntax_error* error) {
  // Split by hand: a string stream would set up the C++ locales, a
  // megabyte of memory for a few lines of text.
  std::string section;
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string raw = text.substr(start, end - start);
    start = end + 1;
    ++number;
    std::string content = trimmed(without_comment(raw));
    if (content.empty())
      continue;
    ini_line line;
    line.number = number;
    bool ok;
    if (content.front() == '[') {
      ok = read_section(content, &section, &error->message);
      line.section = section;
    } else {
      line.section = section;
      ok = read_key_line(content, &line, &error->message);
    }
    if (!ok) {
      error->line = number;
      return false;
    }
    out->push_back(line);
  }
  return true;
}

} // namespace platform
