#include "platform/fat/oem_text.h"

#include <unicode/ucnv.h>

#include <vector>

namespace platform::fat {

const char oem_code_page[] = "ibm-850";

std::string utf8_from_oem(const std::string& oem) {
  bool plain = true;
  for (char c : oem)
    plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain)
    return oem;
  std::vector<char> out(oem.size() * 3 + 1);
  UErrorCode status = U_ZERO_ERROR;
  int32_t length =
      ucnv_convert("utf-8", oem_code_page, out.data(), static_cast<int32_t>(out.size()), oem.data(),
                   static_cast<int32_t>(oem.size()), &status);
  if (U_FAILURE(status)) {
    std::string safe = oem;
    for (char& c : safe)
      if (static_cast<unsigned char>(c) >= 0x80)
        c = '_';
    return safe;
  }
  return std::string(out.data(), static_cast<size_t>(length));
}

} // namespace platform::fat
