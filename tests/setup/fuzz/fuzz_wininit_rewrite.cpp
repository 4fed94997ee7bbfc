// Any bytes as WININIT.INI: three deletions of one run go in below the
// [Rename] header in their order, and every line that was there before stays,
// byte for byte as the runtime's text mode reads it.
#include "setup/wininit_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What the removal writes: the longest line a deletion makes holds a
// 511-character short path.
const std::string ours[] = {
    "NUL=C:\\PROGRA~1\\VOLUMORA\\VOLMOBLD.EXE\n",
    "DIRNUL=C:\\" + std::string(508, 'L') + "\n",
    "DIRNUL=C:\\PROGRA~1\n",
};

// Text mode's reading: a CR right before an LF goes.
std::string as_read(std::string bytes) {
  for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos;)
    bytes.erase(at, 1);
  return bytes;
}

bool every_line_feed_after_a_return(const std::string& bytes) {
  for (size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; ++at)
    if (at == 0 || bytes[at - 1] != '\r')
      return false;
  return true;
}

// The new text is the old one with our lines in one piece somewhere; or,
// with our lines at its end, the old one and a new header, or the old one
// whose last line, the header, got its line feed.
bool only_ours_added(const std::string& before, const std::string& after) {
  const std::string added = ours[0] + ours[1] + ours[2];
  for (size_t at = 0; (at = after.find(added, at)) != std::string::npos; ++at) {
    std::string rest = after.substr(0, at) + after.substr(at + added.size());
    bool at_the_end = at + added.size() == after.size();
    if (rest == before ||
        (at_the_end && (rest == before + "\n[Rename]\n" || rest == before + "\n")))
      return true;
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  const std::string before = as_read(file);
  for (int entry = 1; entry <= 3; ++entry)
    file = wininitWithLine(&file, ours[entry - 1].c_str(), entry);
  if (!every_line_feed_after_a_return(file)) {
    fprintf(stderr, "a line of the new WININIT.INI ends without CR LF\n");
    abort();
  }
  if (!only_ours_added(before, as_read(file))) {
    fprintf(stderr, "the new WININIT.INI lost or changed a line, or split ours\n");
    abort();
  }
  return 0;
}
