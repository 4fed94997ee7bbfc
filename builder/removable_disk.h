// Raw sectors of a diskette drive given by its letter: through the VWIN32
// device on the 9x family, through the volume device "\\.\A:" on the NT
// family. Failures are file_error codes in the object's sticky error byte.
#ifndef BUILDER_REMOVABLE_DISK_H
#define BUILDER_REMOVABLE_DISK_H

#include "builder/sector_device.h"
#include "payload/file_object.h"

#include <memory>

class removable_disk : public sector_device, public virtual file_object {
public:
  // Only the first character of path counts: the drive letter, A to Z.
  explicit removable_disk(const char* path);
  removable_disk(const removable_disk&) = delete;
  removable_disk& operator=(const removable_disk&) = delete;

  // Operations other than read_sectors and write_sectors, and any call while
  // an error is pending, return false without touching the drive.
  bool transfer(int operation, uint32_t first_sector, void* buffer, uint32_t sector_count) override;

private:
  void transfer_9x(bool write, uint32_t first_sector, void* buffer, uint32_t sector_count);
  void transfer_nt(bool write, uint32_t first_sector, void* buffer, uint32_t sector_count);

  std::unique_ptr<char[]> device_path;
};

// Sector 0 of the drive of path into or from a 512-byte buffer; the
// file_error code of the transfer, 0 on success.
uint8_t read_boot_sector(const char* path, void* buffer);
uint8_t write_boot_sector(const char* path, const void* buffer);

#endif
