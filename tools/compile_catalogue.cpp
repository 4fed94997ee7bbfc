// Compiles the translator's catalogue source (UTF-8 text, one entry a line:
// index, optional 8bit, quoted text) into the catalogue file the program loads.
//
//   compile_catalogue SOURCE OUTPUT
//
// A faulty source is rejected with the number of the offending line, and no
// output is written.

#include "payload/catalogue_file.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct entry {
  bool present = false;
  bool narrow = false;
  std::string text;
  int line = 0;
};

struct source_error {
  int line;
  std::string message;
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Parses one line into index, narrowness and raw text, or says what is wrong.
std::optional<std::string> parse_line(const std::string& line, int* index, bool* narrow,
                                      std::string* text) {
  size_t at = 0;
  while (at < line.size() && is_blank(line[at]))
    ++at;
  const size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9')
    ++at;
  if (at == digits || at - digits > 9)
    return "expected an index at the start of the line";
  *index = std::stoi(line.substr(digits, at - digits));
  if (*index >= catalogue_count)
    return "index " + std::to_string(*index) + " is out of range (0 to " +
           std::to_string(catalogue_count - 1) + ")";
  if (at == line.size() || !is_blank(line[at]))
    return "expected a blank after the index";
  while (at < line.size() && is_blank(line[at]))
    ++at;
  *narrow = line.compare(at, 4, "8bit") == 0;
  if (*narrow) {
    at += 4;
    if (at == line.size() || !is_blank(line[at]))
      return "expected a blank after 8bit";
    while (at < line.size() && is_blank(line[at]))
      ++at;
  }
  if (at == line.size() || line[at] != '"')
    return "expected the text in double quotes";
  ++at;
  text->clear();
  for (;; ++at) {
    if (at == line.size())
      return "the text has no closing double quote";
    const char c = line[at];
    if (c == '"')
      break;
    if (c == 0)
      return "the text holds a zero byte";
    if (c != '\\') {
      text->push_back(c);
      continue;
    }
    if (++at == line.size())
      return "the text has no closing double quote";
    switch (line[at]) {
    case 'n':
      text->push_back('\n');
      break;
    case '"':
    case '\\':
      text->push_back(line[at]);
      break;
    default:
      return std::string("unknown escape \\") + line[at];
    }
  }
  for (++at; at < line.size(); ++at)
    if (!is_blank(line[at]))
      return "unexpected characters after the closing double quote";
  return std::nullopt;
}

void append_le32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out->push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// The entry's bytes in the string area, terminated and padded to an even length.
std::optional<std::string> encode(const entry& e, std::string* bytes) {
  bytes->clear();
  if (e.narrow) {
    for (char c : e.text)
      if (static_cast<unsigned char>(c) >= 128)
        return std::string("an 8bit text must be ASCII");
    *bytes = e.text;
    bytes->push_back('\0');
    if (bytes->size() % 2 != 0)
      bytes->push_back('\0');
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, e.text.data(), static_cast<int32_t>(e.text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    return std::string("the text is not valid UTF-8");
  std::vector<UChar> units(static_cast<size_t>(length) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), length + 1, nullptr, e.text.data(),
                static_cast<int32_t>(e.text.size()), &status);
  if (U_FAILURE(status))
    return std::string("the text is not valid UTF-8");
  for (int32_t i = 0; i <= length; ++i) {
    bytes->push_back(static_cast<char>(units[i] & 0xFF));
    bytes->push_back(static_cast<char>(units[i] >> 8));
  }
  return std::nullopt;
}

std::optional<source_error> read_source(std::istream& in, std::vector<entry>* entries) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
      continue;
    int index = 0;
    entry e;
    if (auto problem = parse_line(line, &index, &e.narrow, &e.text))
      return source_error{number, *problem};
    entry& slot = (*entries)[static_cast<size_t>(index)];
    if (slot.present)
      return source_error{number, "duplicate index " + std::to_string(index) + " (first on line " +
                                      std::to_string(slot.line) + ")"};
    if (e.narrow != catalogue_entry_is_narrow(index))
      return source_error{number,
                          "entry " + std::to_string(index) +
                              (e.narrow ? " is read as UTF-16 and cannot be 8bit"
                                        : " is read as 8-bit text and must be marked 8bit")};
    std::string bytes;
    e.present = true;
    e.line = number;
    if (auto problem = encode(e, &bytes))
      return source_error{number, *problem};
    slot = e;
  }
  return std::nullopt;
}

std::string compile(const std::vector<entry>& entries) {
  std::string offsets;
  std::string strings;
  for (const entry& e : entries) {
    append_le32(&offsets, static_cast<uint32_t>(strings.size()));
    // An entry missing from the source is empty: two zero bytes either way.
    std::string bytes;
    encode(e, &bytes);
    strings += bytes;
  }
  std::string file;
  append_le32(&file, catalogue_count);
  append_le32(&file, static_cast<uint32_t>(strings.size()));
  return file + offsets + strings;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: compile_catalogue SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::vector<entry> entries(catalogue_count);
  if (auto problem = read_source(in, &entries)) {
    std::cerr << argv[1] << ":" << problem->line << ": " << problem->message << "\n";
    return 1;
  }
  const std::string file = compile(entries);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    std::remove(argv[2]);
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
