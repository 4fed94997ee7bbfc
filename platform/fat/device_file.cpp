#include "platform/fat/device_file.h"

#include "platform/fat/floppy_disk.h"
#include "platform/win32_errors.h"

namespace platform::fat {
namespace {

bool whole_sectors(int64_t offset, uint32_t length) {
  return offset >= 0 && offset % sector_bytes == 0 && length % sector_bytes == 0;
}

} // namespace

DWORD device_file::read_at(int64_t offset, void* buffer, uint32_t length, uint32_t* done) {
  *done = 0;
  if (!whole_sectors(offset, length))
    return ERROR_INVALID_PARAMETER;
  std::unique_ptr<floppy_disk> disk;
  DWORD error = floppy_disk::open(disk_path_, false, &disk);
  if (error != ERROR_SUCCESS)
    return error;
  if (static_cast<uint64_t>(offset) + length > disk->size())
    return ERROR_SECTOR_NOT_FOUND;
  error = disk->read(static_cast<uint64_t>(offset), buffer, length);
  if (error == ERROR_SUCCESS)
    *done = length;
  return error;
}

DWORD device_file::write_at(int64_t offset, const void* buffer, uint32_t length, uint32_t* done) {
  *done = 0;
  if (!write_)
    return ERROR_ACCESS_DENIED;
  if (!whole_sectors(offset, length))
    return ERROR_INVALID_PARAMETER;
  std::unique_ptr<floppy_disk> disk;
  DWORD error = floppy_disk::open(disk_path_, true, &disk);
  if (error != ERROR_SUCCESS)
    return error;
  if (static_cast<uint64_t>(offset) + length > disk->size())
    return ERROR_SECTOR_NOT_FOUND;
  error = disk->write(static_cast<uint64_t>(offset), buffer, length);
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
