#include "platform/fat/oem_text.h"

#include <iconv.h>

namespace platform::fat {

const char oem_code_page[] = "IBM850";

std::string utf8_from_oem(const std::string& oem) {
  bool plain = true;
  for (char c : oem)
    plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain)
    return oem;
  // The C library's converter: names outside ASCII are rare, and a program
  // that never meets one loads no conversion tables at all.
  std::string out(oem.size() * 3, '\0');
  iconv_t converter = iconv_open("UTF-8", oem_code_page);
  bool converted = converter != reinterpret_cast<iconv_t>(-1);
  if (converted) {
    char* in = const_cast<char*>(oem.data());
    size_t in_left = oem.size();
    char* at = out.data();
    size_t out_left = out.size();
    converted = iconv(converter, &in, &in_left, &at, &out_left) != static_cast<size_t>(-1);
    out.resize(out.size() - out_left);
    iconv_close(converter);
  }
  if (converted)
    return out;
  std::string safe = oem;
  for (char& c : safe)
    if (static_cast<unsigned char>(c) >= 0x80)
      c = '_';
  return safe;
}

} // namespace platform::fat
