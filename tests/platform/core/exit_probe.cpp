// A program that ends through its normal exit with handles of the platform
// layer still open, the first one of the kind named on the command line:
// "search", "device" or "file".
#include "platform/win32.h"

#include <cstring>

namespace {

bool open_search() {
  WIN32_FIND_DATAA found;
  return FindFirstFileA("C:\\*", &found) != INVALID_HANDLE_VALUE;
}

bool open_device() {
  return CreateFileA("\\\\.\\A:", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr) != INVALID_HANDLE_VALUE;
}

bool open_files() {
  return CreateFileA("C:\\open.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr) !=
             INVALID_HANDLE_VALUE &&
         CreateFileA("A:\\OPEN.TXT", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr) !=
             INVALID_HANDLE_VALUE;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  bool ok = false;
  if (strcmp(argv[1], "search") == 0)
    ok = open_search() && open_files() && open_device();
  else if (strcmp(argv[1], "device") == 0)
    ok = open_device() && open_files() && open_search();
  else if (strcmp(argv[1], "file") == 0)
    ok = open_files() && open_search() && open_device();
  return ok ? 0 : 1;
}
