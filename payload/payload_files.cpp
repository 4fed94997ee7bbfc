#include "payload/payload_files.h"

#include "payload/global_file_space.h"
#include "payload/zip_file.h"
#include "platform/win32.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t path_size = MAX_PATH;

// The one archive stream of the process and the zip_file over it, closed
// by static destruction.
struct payload_archive {
  input_file* stream = nullptr;
  zip_file* zip = nullptr;
  ~payload_archive() {
    delete zip;
    delete stream;
  }
};
payload_archive archive;

// "<base name>.dat" and the program's full path, as the system reports it.
bool archive_names(char* dat_name, char* full_path) {
  const DWORD length = GetModuleFileNameA(nullptr, full_path, path_size);
  if (length == 0 || length >= path_size)
    return false;
  const char* file = full_path;
  for (const char* at = full_path; *at != 0; ++at)
    if (*at == '\\' || *at == '/' || *at == ':')
      file = at + 1;
  const char* dot = std::strrchr(file, '.');
  const size_t base_length = dot != nullptr ? static_cast<size_t>(dot - file) : std::strlen(file);
  if (base_length == 0)
    return false;
  std::memcpy(dat_name, file, base_length);
  std::memcpy(dat_name + base_length, ".dat", 5);
  return true;
}

bool open_archive_stream() {
  char dat_name[path_size + 4];
  char full_path[path_size];
  if (!archive_names(dat_name, full_path))
    return false;
  archive.stream = global_file_space->open_read(dat_name);
  if (archive.stream == nullptr)
    archive.stream = global_file_space->open_read(full_path);
  return archive.stream != nullptr;
}

} // namespace

input_file* open_archived(const char* name) {
  if (archive.stream == nullptr && !open_archive_stream())
    return nullptr;
  // Kept even when the archive turns out unreadable: later lookups find nothing.
  if (archive.zip == nullptr)
    archive.zip = new (std::nothrow) zip_file(archive.stream);
  return archive.zip != nullptr ? archive.zip->open_read(name) : nullptr;
}

input_file* open_payload(const char* name) {
  input_file* file = global_file_space->open_read(name);
  return file != nullptr ? file : open_archived(name);
}

char* read_payload_file(const char* name, uint32_t* size) {
  std::unique_ptr<input_file> stream(open_payload(name));
  if (!stream)
    return nullptr;
  const int64_t length = stream->size();
  if (stream->error != file_ok || length <= 0 || length > UINT32_MAX)
    return nullptr;
  const auto wanted = static_cast<uint32_t>(length);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[wanted]);
  if (!buffer)
    return nullptr;
  uint32_t count = 0;
  stream->read(buffer.get(), wanted, &count);
  if (stream->error != file_ok || count != wanted)
    return nullptr;
  if (size != nullptr)
    *size = wanted;
  return buffer.release();
}
