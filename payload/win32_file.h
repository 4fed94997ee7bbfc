// One open Win32 file handle as a stream.
#ifndef PAYLOAD_WIN32_FILE_H
#define PAYLOAD_WIN32_FILE_H

#include "payload/file_interfaces.h"
#include "platform/win32/win32_types.h"

class win32_file : public output_file, public input_file {
public:
  explicit win32_file(HANDLE handle) : handle(handle) {}
  ~win32_file() override;
  win32_file(const win32_file&) = delete;
  win32_file& operator=(const win32_file&) = delete;

  // A full disk ends the write short with no error: compare count with length.
  void write(const void* buffer, uint32_t length, uint32_t* count) override;
  void flush() override;
  void truncate(int64_t position) override;
  void read(void* buffer, uint32_t length, uint32_t* count) override;
  int64_t seek_set(int64_t position) override;
  int64_t seek_cur(int64_t offset) override;
  int64_t seek_end(int64_t offset) override;
  int64_t rewind() override { return seekable_file::rewind(); }
  int64_t size() override { return seekable_file::size(); }

private:
  int64_t seek(int64_t distance, uint32_t method);

  HANDLE handle;
};

// The file_error for the thread's last Win32 error, or fallback when the
// error has no code of its own.
uint8_t mapped_file_error(uint8_t fallback);

#endif
