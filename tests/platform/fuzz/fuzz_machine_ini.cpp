// Any bytes as machine.ini: the INI reader and the machine's checks either
// refuse the file with a line inside it and a message, or give a machine
// whose drives and folders are what the checks promise.
#include "platform/machine/ini_file.h"
#include "platform/machine/machine.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using platform::drive_kind;
using platform::machine_config;
using platform::machine_error;

namespace {

const char prefix[] = "/fuzz/prefix";

void fail(const char* what) {
  fprintf(stderr, "%s\n", what);
  abort();
}

int line_count(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

bool full_drive_path(const std::string& path) {
  return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

void check_ini_lines(const std::string& text) {
  std::vector<platform::ini_line> lines;
  platform::ini_syntax_error error;
  if (!platform::read_ini(text, &lines, &error)) {
    if (error.line < 1 || error.line > line_count(text) || error.message.empty())
      fail("a syntax error names no line of the file");
    return;
  }
  int previous = 0;
  for (const platform::ini_line& line : lines) {
    if (line.number <= previous || line.number > line_count(text) || line.section.empty())
      fail("a line out of order, outside the file or outside a section");
    previous = line.number;
  }
}

void check_machine(const machine_config& config) {
  if (!full_drive_path(config.windows_dir) || !full_drive_path(config.desktop_dir))
    fail("a folder that is no full drive path");
  for (const platform::drive& d : config.drives) {
    if (d.kind == drive_kind::none)
      continue;
    if (d.host_path.empty() || d.host_path[0] != '/')
      fail("a drive without an absolute host path");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  check_ini_lines(text);
  machine_config config;
  machine_error error;
  if (!platform::parse_machine_ini(text, "machine.ini", prefix, &config, &error)) {
    if (error.file != "machine.ini" || error.line < 1 || error.line > line_count(text) ||
        error.message.empty())
      fail("a refused machine.ini without its line and reason");
    return 0;
  }
  check_machine(config);
  return 0;
}
