// ExpandEnvironmentStringsA over the host's environment.
#include "platform/machine/code_page.h"
#include "platform/win32/win32_system.h"

#include <cstdlib>
#include <cstring>

using namespace platform;

DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR buffer, DWORD size) {
  std::string text = source != nullptr ? utf8_from_code_page(source) : std::string();
  std::string result;
  for (size_t at = 0; at < text.size();) {
    size_t open = text.find('%', at);
    size_t close = open == std::string::npos ? open : text.find('%', open + 1);
    if (close == std::string::npos) {
      result += text.substr(at);
      break;
    }
    result += text.substr(at, open - at);
    std::string name = text.substr(open + 1, close - open - 1);
    const char* value = name.empty() ? nullptr : getenv(name.c_str());
    if (value != nullptr) {
      result += value;
      at = close + 1;
    } else {
      // An unknown name stays, and its closing '%' may open the next one.
      result += text.substr(open, close - open);
      at = close;
    }
  }
  std::string out = code_page_from_utf8(result);
  if (buffer != nullptr && out.size() < size)
    memcpy(buffer, out.c_str(), out.size() + 1);
  return static_cast<DWORD>(out.size() + 1);
}
