// Says where ICU's data came from in this process and converts one text
// through the cp1250 converter, for the test that runs it in various places.
#include "text/code_page_text.h"
#include "text/icu_data.h"

#include <cstdio>
#include <unicode/ucnv.h>

int main() {
  default_converter();
  const char* sources[] = {"payload first", "payload after", "installed only"};
  UErrorCode status = U_ZERO_ERROR;
  char bytes[8] = {};
  ucnv_convert("cp1250", "utf-8", bytes, sizeof bytes, "\xC5\x81", 2, &status);
  printf("%s; %s\n", sources[static_cast<int>(use_payload_icu_data())],
         U_SUCCESS(status) && bytes[0] == '\xA3' ? "cp1250 converts" : "cp1250 fails");
  return 0;
}
