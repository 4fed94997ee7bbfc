#include "payload/file_interfaces.h"

int64_t seekable_file::size() {
  int64_t here = seek_cur(0);
  int64_t end = seek_end(0);
  seek_set(here);
  return end;
}
