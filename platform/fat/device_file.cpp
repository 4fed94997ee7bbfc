#include "platform/fat/device_file.h"

#include "platform/fat/disk_call.h"
#include "platform/fat/floppy_disk.h"
#include "platform/win32/win32_errors.h"

namespace platform::fat {
namespace {

bool whole_sectors(int64_t offset, uint32_t length) {
  return offset >= 0 && offset % sector_bytes == 0 && length % sector_bytes == 0;
}

// Opens the disk for a transfer of whole sectors that lie on it.
DWORD open_for_transfer(const std::string& disk_path, bool write, int64_t offset, uint32_t length,
                        std::unique_ptr<floppy_disk>* disk) {
  if (!whole_sectors(offset, length))
    return ERROR_INVALID_PARAMETER;
  DWORD error = floppy_disk::open(disk_path, write, disk);
  if (error == ERROR_SUCCESS && static_cast<uint64_t>(offset) + length > (*disk)->size())
    error = ERROR_SECTOR_NOT_FOUND;
  return error;
}

} // namespace

DWORD device_file::read_at(int64_t offset, void* buffer, uint32_t length, uint32_t* done) {
  *done = 0;
  std::unique_ptr<floppy_disk> disk;
  DWORD error = open_for_transfer(disk_path_, false, offset, length, &disk);
  if (error == ERROR_SUCCESS)
    error = disk->read(static_cast<uint64_t>(offset), buffer, length);
  if (error == ERROR_SUCCESS)
    *done = length;
  return error;
}

DWORD device_file::write_at(int64_t offset, const void* buffer, uint32_t length, uint32_t* done) {
  *done = 0;
  if (!write_)
    return ERROR_ACCESS_DENIED;
  std::unique_ptr<floppy_disk> disk;
  DWORD error = open_for_transfer(disk_path_, true, offset, length, &disk);
  if (error == ERROR_SUCCESS) {
    // The file system's view of the disk no longer holds.
    forget_disk(disk_path_);
    error = disk->write(static_cast<uint64_t>(offset), buffer, length);
  }
  if (error == ERROR_SUCCESS)
    *done = length;
  return error;
}

DWORD device_file::size(int64_t* out) {
  std::unique_ptr<floppy_disk> disk;
  DWORD error = floppy_disk::open(disk_path_, false, &disk);
  if (error == ERROR_SUCCESS)
    *out = static_cast<int64_t>(disk->size());
  return error;
}

DWORD device_file::set_size(int64_t) {
  return ERROR_INVALID_FUNCTION;
}

DWORD device_file::flush() {
  if (!write_)
    return ERROR_ACCESS_DENIED;
  std::unique_ptr<floppy_disk> disk;
  DWORD error = floppy_disk::open(disk_path_, false, &disk);
  return error != ERROR_SUCCESS ? error : disk->sync();
}

} // namespace platform::fat
