#include "payload/win32_file.h"

#include "platform/win32.h"

uint8_t mapped_file_error(uint8_t fallback) {
  switch (GetLastError()) {
  case ERROR_NOT_ENOUGH_MEMORY:
    return out_of_memory;
  case ERROR_WRITE_PROTECT:
    return write_protected;
  case ERROR_NOT_READY:
    return not_ready;
  case ERROR_DISK_FULL:
    return disk_full;
  default:
    return fallback;
  }
}

win32_file::~win32_file() {
  CloseHandle(handle);
}

void win32_file::write(const void* buffer, uint32_t length, uint32_t* count) {
  *count = 0;
  if (error != file_ok)
    return;
  const char* at = static_cast<const char*>(buffer);
  uint32_t remaining = length;
  uint32_t chunk = length;
  for (;;) {
    DWORD written = 0;
    if (!WriteFile(handle, at, chunk, &written, nullptr) && GetLastError() != ERROR_DISK_FULL) {
      error = mapped_file_error(write_failed);
      return;
    }
    if (written == 0) {
      if (chunk < 2)
        return;
      chunk = (chunk + 1) / 2;
      continue;
    }
    *count += written;
    remaining -= written;
    if (remaining == 0 || written != chunk)
      return;
    at += written;
    if (remaining <= written)
      chunk = (remaining + 1) / 2;
  }
}

void win32_file::flush() {
  if (error != file_ok)
    return;
  if (!FlushFileBuffers(handle))
    error = mapped_file_error(write_failed);
}

void win32_file::truncate(int64_t position) {
  if (error != file_ok)
    return;
  seek_set(position);
  if (error != file_ok)
    return;
  if (!SetEndOfFile(handle))
    error = mapped_file_error(write_failed);
}

void win32_file::read(void* buffer, uint32_t length, uint32_t* count) {
  *count = 0;
  if (error != file_ok)
    return;
  DWORD got = 0;
  if (!ReadFile(handle, buffer, length, &got, nullptr)) {
    error = mapped_file_error(read_failed);
    return;
  }
  *count = got;
}

int64_t win32_file::seek(int64_t distance, uint32_t method) {
  LONG high = static_cast<LONG>(distance >> 32);
  SetLastError(ERROR_SUCCESS);
  DWORD low = SetFilePointer(handle, static_cast<LONG>(distance & 0xFFFFFFFF), &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
    error = mapped_file_error(seek_failed);
    return 0;
  }
  return (static_cast<int64_t>(high) << 32) | low;
}

int64_t win32_file::seek_set(int64_t position) {
  return seek(position, FILE_BEGIN);
}
int64_t win32_file::seek_cur(int64_t offset) {
  return seek(offset, FILE_CURRENT);
}
int64_t win32_file::seek_end(int64_t offset) {
  return seek(offset, FILE_END);
}
