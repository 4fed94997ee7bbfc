#include "payload/win32_dirspace.h"

#include "payload/win32_file.h"
#include "platform/win32.h"

#include <new>

win32_dirspace::win32_dirspace() {
  SetErrorMode(SEM_FAILCRITICALERRORS);
}

void win32_dirspace::set_result(bool ok, uint8_t fallback) {
  error = ok ? static_cast<uint8_t>(file_ok) : mapped_file_error(fallback);
}

win32_file* win32_dirspace::open(const char* name, uint32_t access, uint32_t disposition) {
  DWORD share = (access & GENERIC_WRITE) ? 0 : FILE_SHARE_READ;
  HANDLE handle =
      CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    set_result(false, open_failed);
    return nullptr;
  }
  win32_file* file = new (std::nothrow) win32_file(handle);
  if (file == nullptr) {
    CloseHandle(handle);
    error = out_of_memory;
    return nullptr;
  }
  error = file_ok;
  return file;
}

input_file* win32_dirspace::open_read(const char* name) {
  return open(name, GENERIC_READ, OPEN_EXISTING);
}

output_file* win32_dirspace::open_write(const char* name) {
  return open(name, GENERIC_WRITE, OPEN_EXISTING);
}

output_file* win32_dirspace::open_read_write(const char* name) {
  return open(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
}

output_file* win32_dirspace::create(const char* name) {
  win32_file* file = open(name, GENERIC_WRITE, CREATE_ALWAYS);
  if (file == nullptr && error == open_failed)
    error = create_failed;
  return file;
}

dir_listing* win32_dirspace::open_dir() {
  error = not_supported;
  return nullptr;
}

void win32_dirspace::remove(const char* name) {
  set_result(DeleteFileA(name), delete_failed);
}

void win32_dirspace::rename(const char* old_name, const char* new_name) {
  set_result(MoveFileA(old_name, new_name), move_failed);
}

void win32_dirspace::make_dir(const char* name) {
  set_result(CreateDirectoryA(name, nullptr), create_failed);
}

void win32_dirspace::remove_dir(const char* name) {
  set_result(RemoveDirectoryA(name), delete_failed);
}
