#include "setup/wininit_text.h"

#include <algorithm>

namespace {

constexpr size_t line_buffer = 1024;

// The runtime's text mode over a whole file: CR LF reads as LF, lines come
// as fgets gives them (at most 1023 characters, the line feed included).
class text_reader {
public:
  explicit text_reader(std::string text) : text_(std::move(text)) {
    for (size_t at = 0; (at = text_.find("\r\n", at)) != std::string::npos;)
      text_.erase(at, 1);
  }

  bool read_line(std::string* line) {
    if (at_ >= text_.size())
      return false;
    size_t end = text_.find('\n', at_);
    size_t length = end == std::string::npos ? text_.size() - at_ : end - at_ + 1;
    length = std::min(length, line_buffer - 1);
    *line = text_.substr(at_, length);
    at_ += length;
    return true;
  }

private:
  std::string text_;
  size_t at_ = 0;
};

// Text mode for writing: LF goes out as CR LF.
class text_writer {
public:
  void write(const std::string& text) {
    for (char c : text)
      bytes_ += c == '\n' ? "\r\n" : std::string(1, c);
  }
  const std::string& bytes() const { return bytes_; }

private:
  std::string bytes_;
};

// Compares the letters A to Z without regard to case and nothing else. The
// file's last line is a header without its line feed too: otherwise the line
// feed written after it would make it one in the next rewrite, and that
// rewrite would put its line below it, apart from and before this run's.
bool is_rename_header(const std::string& line) {
  const char header[] = "[rename]\n";
  if (line.size() != sizeof header - 1 && line.size() != sizeof header - 2)
    return false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] + 32) : line[i];
    if (c != header[i])
      return false;
  }
  return true;
}

void copy_with_new_line(text_reader& in, text_writer& out, const char* line, int entry_count) {
  std::string read;
  bool header_found = false;
  while (!header_found && in.read_line(&read)) {
    out.write(read);
    header_found = is_rename_header(read);
  }
  if (!header_found)
    out.write("\n[Rename]\n");
  else if (read.back() != '\n')
    out.write("\n");
  for (int i = 0; i < entry_count - 1 && in.read_line(&read); ++i)
    out.write(read);
  out.write(line);
  while (in.read_line(&read))
    out.write(read);
}

} // namespace

std::string wininitWithLine(const std::string* old_file, const char* line, int entry_count) {
  text_writer out;
  if (old_file != nullptr) {
    text_reader in(*old_file);
    copy_with_new_line(in, out, line, entry_count);
  } else {
    out.write("[Rename]\n");
    out.write(line);
  }
  return out.bytes();
}
