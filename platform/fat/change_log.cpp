#include "platform/fat/change_log.h"

#include "platform/fat/floppy_disk.h"
#include "platform/win32/win32_errors.h"

namespace platform::fat {

DWORD change_log::write(floppy_disk& disk, uint64_t offset, const void* bytes, const void* old,
                        size_t length) {
  const uint8_t* from = static_cast<const uint8_t*>(old);
  changes_.push_back(change{offset, saved_.size(), length});
  saved_.insert(saved_.end(), from, from + length);
  return disk.queue_write(offset, bytes, length);
}

void change_log::undo(floppy_disk& disk) {
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
    disk.write(it->offset, saved_.data() + it->at, it->length);
  clear();
}

void change_log::clear() {
  changes_.clear();
  saved_.clear();
}

} // namespace platform::fat
