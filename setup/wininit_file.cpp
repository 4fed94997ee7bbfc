#include "setup/wininit_file.h"

#include "platform/win32.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t line_buffer = 1024;

// The runtime's text mode over a whole file: CR LF reads as LF, lines come
// as fgets gives them (at most 1023 characters, the line feed included).
class text_reader {
public:
  explicit text_reader(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return;
    open_ = true;
    char buffer[4096];
    DWORD got;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
      text_.append(buffer, got);
    CloseHandle(file);
    for (size_t at = 0; (at = text_.find("\r\n", at)) != std::string::npos;)
      text_.erase(at, 1);
  }
  bool is_open() const { return open_; }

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
  bool open_ = false;
  std::string text_;
  size_t at_ = 0;
};

// Text mode for writing: LF goes out as CR LF.
class text_writer {
public:
  explicit text_writer(const char* path)
      : file_(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)) {}
  ~text_writer() { close(); }
  text_writer(const text_writer&) = delete;
  text_writer& operator=(const text_writer&) = delete;

  bool is_open() const { return file_ != INVALID_HANDLE_VALUE; }
  void write(const std::string& text) {
    for (char c : text)
      text_ += c == '\n' ? "\r\n" : std::string(1, c);
  }
  // False when the text did not reach the file whole.
  bool close() {
    if (file_ == INVALID_HANDLE_VALUE)
      return false;
    DWORD put = 0;
    bool ok = WriteFile(file_, text_.data(), static_cast<DWORD>(text_.size()), &put, nullptr) &&
              put == text_.size() && FlushFileBuffers(file_);
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    return ok;
  }

private:
  HANDLE file_;
  std::string text_;
};

// Compares the letters A to Z without regard to case and nothing else.
bool is_rename_header(const std::string& line) {
  const char header[] = "[rename]\n";
  if (line.size() != sizeof header - 1)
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
  for (int i = 0; i < entry_count - 1 && in.read_line(&read); ++i)
    out.write(read);
  out.write(line);
  while (in.read_line(&read))
    out.write(read);
}

} // namespace

bool addWininitLine(const char* line, int entry_count) {
  char windows[512];
  UINT length = GetWindowsDirectoryA(windows, sizeof windows);
  if (length == 0 || length >= sizeof windows)
    return false;
  std::string ini = std::string(windows) + "\\WININIT.INI";
  std::string temporary = ini;
  temporary[temporary.rfind('I')] = '$';
  text_reader in(ini.c_str());
  text_writer out(temporary.c_str());
  if (!out.is_open())
    return false;
  if (in.is_open()) {
    copy_with_new_line(in, out, line, entry_count);
  } else {
    out.write("[Rename]\n");
    out.write(line);
  }
  // A new file that did not come out whole never replaces the old one.
  if (!out.close()) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  DeleteFileA(ini.c_str());
  return MoveFileA(temporary.c_str(), ini.c_str()) != FALSE;
}
