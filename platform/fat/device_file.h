// "\\.\A:": the whole disk of a floppy drive as sectors. The drive, not a
// diskette: it opens without a diskette, and every transfer goes to
// whatever disk is in the drive at that moment.
#ifndef PLATFORM_FAT_DEVICE_FILE_H
#define PLATFORM_FAT_DEVICE_FILE_H

#include "platform/volumes/volume.h"

#include <string>

namespace platform::fat {

constexpr uint32_t sector_bytes = 512;

class device_file : public volume_file {
public:
  device_file(std::string disk_path, bool write)
      : disk_path_(std::move(disk_path)), write_(write) {}

  // Whole sectors only; a transfer that reaches past the end of the disk
  // moves nothing and answers ERROR_SECTOR_NOT_FOUND.
  DWORD read_at(int64_t offset, void* buffer, uint32_t length, uint32_t* done) override;
  DWORD write_at(int64_t offset, const void* buffer, uint32_t length, uint32_t* done) override;
  DWORD size(int64_t* out) override;
  DWORD set_size(int64_t size) override;
  DWORD flush() override;

private:
  std::string disk_path_;
  bool write_;
};

} // namespace platform::fat

#endif
