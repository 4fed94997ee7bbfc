// A program that starts like the real one (file space, then catalogue, from
// the same payload lookup, ending as it does without a catalogue) and prints
// what it found: some catalogue entries,
// then for each file named on the command line what read_payload_file gives
// (an argument "=N" prints catalogue entry N instead); --language as the
// program takes it.
#include "language/messages_language.h"
#include "payload/catalogue.h"
#include "payload/missing_payload.h"
#include "payload/payload_files.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string utf8(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) {
    uint32_t c = *text;
    if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (*++text - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

} // namespace

int main(int argc, char** argv) {
  take_language_switches(argc, argv); // heeded before main()
  if (!catalogue_loaded()) {
    const std::string why = missing_payload_line();
    if (!why.empty())
      std::fprintf(stderr, "volmobld: %s\n", why.c_str());
    return catalogue_failure_status;
  }
  for (int index : {0, 6, 785, 1090})
    std::printf("%d=%s\n", index, utf8(catalogue_text(index)).c_str());
  for (int index : {195, 197, 199, 921})
    std::printf("%d=%s\n", index, catalogue_narrow_text(index));
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '=') {
      std::printf("%s=%s\n", argv[i] + 1, utf8(catalogue_text(std::atoi(argv[i] + 1))).c_str());
      continue;
    }
    uint32_t size = 0;
    char* data = read_payload_file(argv[i], &size);
    if (data != nullptr)
      std::printf("%s: %u bytes\n", argv[i], size);
    else
      std::printf("%s: none\n", argv[i]);
    delete[] data;
  }
  return 0;
}
