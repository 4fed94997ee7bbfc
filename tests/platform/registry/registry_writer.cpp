// Changes the registry without end: "Counter" goes up by one, then "Text"
// follows it; says "+" on its standard output after the first change. The
// crash test kills it at random moments.
#include "platform/win32.h"

#include <string>
#include <unistd.h>

std::string text_for(DWORD counter) {
  return std::string(counter % 97 * 13, 'x') + std::to_string(counter);
}

int main() {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Crash", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return 1;
  DWORD counter = 0;
  DWORD size = sizeof counter;
  RegQueryValueExA(key, "Counter", nullptr, nullptr, reinterpret_cast<BYTE*>(&counter), &size);
  for (bool first = true;; first = false) {
    ++counter;
    std::string text = text_for(counter);
    if (RegSetValueExA(key, "Counter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&counter),
                       sizeof counter) != ERROR_SUCCESS ||
        RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
      return 1;
    // The test kills at random moments only after a first whole change.
    if (first && write(1, "+", 1) != 1)
      return 1;
  }
}
