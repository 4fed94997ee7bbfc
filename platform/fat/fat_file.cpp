#include "platform/fat/fat_file.h"

#include "platform/fat/disk_call.h"
#include "platform/fat/file_system.h"
#include "platform/win32/win32_errors.h"

namespace platform::fat {

DWORD fat_file::attach(bool write, disk_call* call, directory_entry* entry) {
  DWORD error = call->begin(disk_path_, write);
  // A replaced image is a different diskette.
  if (error == ERROR_SUCCESS && call->disk().identity() != disk_->identity())
    error = ERROR_NOT_READY;
  if (error == ERROR_SUCCESS)
    error = call->fs().read_entry(entry_offset_, entry);
  if (error != ERROR_SUCCESS)
    return error;
  // Someone else's change to the diskette took the file away from this handle.
  if (!entry->in_use() || entry->is_long_name_part() || entry->is_directory() ||
      !entry->same_name(name_))
    return ERROR_NOT_READY;
  return ERROR_SUCCESS;
}

fat_file::~fat_file() {
  // Closing a file is a flush point of its disk, after the file's own.
  if (write_)
    flush_waiting_writes(disk_);
}

DWORD fat_file::read_at(int64_t offset, void* buffer, uint32_t length, uint32_t* done) {
  *done = 0;
  disk_call call;
  directory_entry entry;
  DWORD error = attach(false, &call, &entry);
  if (error != ERROR_SUCCESS)
    return error;
  return call.fs().read(entry, static_cast<uint64_t>(offset), buffer, length, done);
}

DWORD fat_file::write_at(int64_t offset, const void* buffer, uint32_t length, uint32_t* done) {
  *done = 0;
  if (!write_)
    return ERROR_ACCESS_DENIED;
  if (length == 0)
    return ERROR_SUCCESS;
  disk_call call;
  directory_entry entry;
  DWORD error = attach(true, &call, &entry);
  if (error == ERROR_SUCCESS) {
    call.disk().defer_writes(true);
    error = call.fs().finish(
        call.fs().write(entry_offset_, &entry, static_cast<uint64_t>(offset), buffer, length));
  }
  if (error == ERROR_SUCCESS)
    *done = length;
  return error;
}

DWORD fat_file::size(int64_t* out) {
  disk_call call;
  directory_entry entry;
  DWORD error = attach(false, &call, &entry);
  if (error == ERROR_SUCCESS)
    *out = entry.size();
  return error;
}

DWORD fat_file::set_size(int64_t size) {
  if (!write_)
    return ERROR_ACCESS_DENIED;
  if (size < 0 || size > 0xFFFFFFFFll)
    return size < 0 ? ERROR_NEGATIVE_SEEK : ERROR_DISK_FULL;
  disk_call call;
  directory_entry entry;
  DWORD error = attach(true, &call, &entry);
  if (error == ERROR_SUCCESS)
    error = call.fs().finish(call.fs().resize(entry_offset_, &entry, static_cast<uint32_t>(size)));
  return error;
}

DWORD fat_file::flush() {
  if (!write_)
    return ERROR_ACCESS_DENIED;
  disk_call call;
  DWORD error = call.begin(disk_path_, false);
  if (error == ERROR_SUCCESS && call.disk().identity() != disk_->identity())
    error = ERROR_NOT_READY;
  return error != ERROR_SUCCESS ? error : call.disk().sync();
}

} // namespace platform::fat
