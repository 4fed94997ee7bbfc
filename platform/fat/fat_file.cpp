#include "platform/fat/fat_file.h"

#include "platform/fat/file_system.h"
#include "platform/win32_errors.h"

namespace platform::fat {

DWORD fat_file::attach(bool write, file_system* fs, directory_entry* entry) {
  DWORD error = disk_->check(write);
  if (error == ERROR_SUCCESS)
    error = fs->mount(*disk_);
  if (error == ERROR_SUCCESS)
    error = fs->read_entry(entry_offset_, entry);
  if (error != ERROR_SUCCESS)
    return error;
  // Someone else's change to the diskette took the file away from this handle.
  if (!entry->in_use() || entry->is_long_name_part() || entry->is_directory() ||
      !entry->same_name(name_))
    return ERROR_NOT_READY;
  return ERROR_SUCCESS;
}

DWORD fat_file::read_at(int64_t offset, void* buffer, uint32_t length, uint32_t* done) {
  *done = 0;
  file_system fs;
  directory_entry entry;
  DWORD error = attach(false, &fs, &entry);
  if (error != ERROR_SUCCESS)
    return error;
  return fs.read(entry, static_cast<uint64_t>(offset), buffer, length, done);
}

DWORD fat_file::write_at(int64_t offset, const void* buffer, uint32_t length, uint32_t* done) {
  *done = 0;
  if (!write_)
    return ERROR_ACCESS_DENIED;
  if (length == 0)
    return ERROR_SUCCESS;
  file_system fs;
  directory_entry entry;
  DWORD error = attach(true, &fs, &entry);
  if (error == ERROR_SUCCESS)
    error =
        fs.finish(fs.write(entry_offset_, &entry, static_cast<uint64_t>(offset), buffer, length));
  if (error == ERROR_SUCCESS)
    *done = length;
  return error;
}

DWORD fat_file::size(int64_t* out) {
  file_system fs;
  directory_entry entry;
  DWORD error = attach(false, &fs, &entry);
  if (error == ERROR_SUCCESS)
    *out = entry.size();
  return error;
}

DWORD fat_file::set_size(int64_t size) {
  if (!write_)
    return ERROR_ACCESS_DENIED;
  if (size < 0 || size > 0xFFFFFFFFll)
    return size < 0 ? ERROR_NEGATIVE_SEEK : ERROR_DISK_FULL;
  file_system fs;
  directory_entry entry;
  DWORD error = attach(true, &fs, &entry);
  if (error == ERROR_SUCCESS)
    error = fs.finish(fs.resize(entry_offset_, &entry, static_cast<uint32_t>(size)));
  return error;
}

DWORD fat_file::flush() {
  if (!write_)
    return ERROR_ACCESS_DENIED;
  DWORD error = disk_->check(false);
  return error != ERROR_SUCCESS ? error : disk_->sync();
}

} // namespace platform::fat
