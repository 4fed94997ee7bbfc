#include "fuzz_work.h"

#include "platform/host/host_calls.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

int no_sync(int) {
  return 0;
}

} // namespace

void fail(const char* what) {
  fprintf(stderr, "%s\n", what);
  abort();
}

std::string fuzz_work_directory(const char* stem) {
  static std::string path = [stem] {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + stem + "-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
      fail("no work directory");
    platform::host_calls().fsync = no_sync;
    platform::host_calls().fdatasync = no_sync;
    return pattern;
  }();
  return path;
}
