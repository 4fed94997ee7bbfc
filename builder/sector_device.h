// The program's one disk interface: whole 512-byte sectors below the file system.
#ifndef BUILDER_SECTOR_DEVICE_H
#define BUILDER_SECTOR_DEVICE_H

#include <cstdint>

constexpr uint32_t sector_size = 512;

// The operations of transfer, numbered as VWIN32's control codes.
enum sector_operation : int {
  read_sectors = 2,
  write_sectors = 3,
};

class sector_device {
public:
  virtual ~sector_device() = default;
  // buffer holds sector_count * sector_size bytes; true when the device's
  // error is still clear afterwards.
  virtual bool transfer(int operation, uint32_t first_sector, void* buffer,
                        uint32_t sector_count) = 0;
};

#endif
