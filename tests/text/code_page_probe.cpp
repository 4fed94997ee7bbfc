// Starts on the machine of $VOLMOBLD_PREFIX as the program does (ICU linked
// as in the program, its converters from the payload behind this probe) and
// converts each argument, UTF-8 text, to the machine's code page and back:
// one line per argument, the code page's bytes in hex, then "kept" when the
// text comes back whole and the platform's 8-bit calls give the same bytes.
#include "platform/machine/code_page.h"
#include "text/code_page_text.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string hex_of(const std::string& bytes) {
  std::string hex;
  char digits[3];
  for (unsigned char byte : bytes) {
    snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

bool comes_back(const std::u16string& wide, const std::string& bytes) {
  std::u16string back(wide.size() + 1, u'\0');
  wide_counted(&back[0], static_cast<int>(back.size()), bytes.c_str(),
               static_cast<int>(bytes.size()) + 1);
  return std::u16string(back.c_str()) == wide;
}

} // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::u16string wide = platform::wide_from_utf8(argv[i]);
    std::unique_ptr<char[]> copy(narrow_copy(wide.c_str()));
    std::string bytes = copy.get();
    bool kept = comes_back(wide, bytes) && platform::code_page_from_utf8(argv[i]) == bytes &&
                platform::utf8_from_code_page(bytes) == argv[i];
    printf("%s %s\n", hex_of(bytes).c_str(), kept ? "kept" : "lost");
  }
  return 0;
}
