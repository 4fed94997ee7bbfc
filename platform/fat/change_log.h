// The metadata writes of one call, each with the bytes it replaced, so that
// a call failing part-way puts the file system back as it found it.
#ifndef PLATFORM_FAT_CHANGE_LOG_H
#define PLATFORM_FAT_CHANGE_LOG_H

#include "platform/win32/win32_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::fat {

class floppy_disk;

class change_log {
public:
  // Writes bytes over old at offset, remembering old first. The write may
  // wait in the disk's queue until the call finishes.
  DWORD write(floppy_disk& disk, uint64_t offset, const void* bytes, const void* old,
              size_t length);
  // Writes back what was replaced, newest first; keeps going past a failure.
  void undo(floppy_disk& disk);
  // Forgets the writes of a call that has ended; the space stays for the next.
  void clear();
  bool empty() const { return changes_.empty(); }

private:
  struct change {
    uint64_t offset;
    size_t at; // of the old bytes in saved_
    size_t length;
  };
  std::vector<change> changes_;
  std::vector<uint8_t> saved_;
};

} // namespace platform::fat

#endif
