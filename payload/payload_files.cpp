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
  bool from_dat = false;
  ~payload_archive() {
    delete zip;
    delete stream;
  }
};
payload_archive archive;

// The program's full path as the system reports it (the drive path of its
// real file, links resolved), and where its file name starts in it.
bool program_path(char* full_path, size_t* name_at) {
  const DWORD length = GetModuleFileNameA(nullptr, full_path, path_size);
  if (length == 0 || length >= path_size)
    return false;
  const char* file = full_path;
  for (const char* at = full_path; *at != 0; ++at)
    if (*at == '\\' || *at == '/' || *at == ':')
      file = at + 1;
  *name_at = static_cast<size_t>(file - full_path);
  return true;
}

// name in the program's folder; false when that path cannot be had.
bool beside_program(const char* name, char* path) {
  size_t name_at = 0;
  if (!program_path(path, &name_at))
    return false;
  const size_t name_length = std::strlen(name);
  if (name_at + name_length >= path_size)
    return false;
  std::memcpy(path + name_at, name, name_length + 1);
  return true;
}

// "<program name without extension>.dat" beside the program, and the
// program's full path.
bool archive_names(char* dat_path, char* full_path) {
  size_t name_at = 0;
  if (!program_path(full_path, &name_at))
    return false;
  const char* file = full_path + name_at;
  const char* dot = std::strrchr(file, '.');
  const size_t base_length = dot != nullptr ? static_cast<size_t>(dot - file) : std::strlen(file);
  if (base_length == 0 || name_at + base_length + 4 >= path_size)
    return false;
  std::memcpy(dat_path, full_path, name_at + base_length);
  std::memcpy(dat_path + name_at + base_length, ".dat", 5);
  return true;
}

bool open_archive_stream() {
  char dat_path[path_size];
  char full_path[path_size];
  if (!archive_names(dat_path, full_path))
    return false;
  archive.stream = global_file_space->open_read(dat_path);
  archive.from_dat = archive.stream != nullptr;
  if (archive.stream == nullptr)
    archive.stream = global_file_space->open_read(full_path);
  return archive.stream != nullptr;
}

// The archive's directory, read by the first lookup; null while no archive
// stream opens or no zip_file can be allocated.
zip_file* payload_zip() {
  if (archive.stream == nullptr && !open_archive_stream())
    return nullptr;
  // Kept even when the archive turns out unreadable: later lookups find nothing.
  if (archive.zip == nullptr)
    archive.zip = new (std::nothrow) zip_file(archive.stream);
  return archive.zip;
}

} // namespace

input_file* open_beside_program(const char* name) {
  char path[path_size];
  return beside_program(name, path) ? global_file_space->open_read(path) : nullptr;
}

input_file* open_archived(const char* name) {
  zip_file* zip = payload_zip();
  return zip != nullptr ? zip->open_read(name) : nullptr;
}

input_file* open_payload(const char* name) {
  input_file* file = open_beside_program(name);
  return file != nullptr ? file : open_archived(name);
}

payload_archive_state payload_archive_found() {
  zip_file* zip = payload_zip();
  if (archive.stream == nullptr)
    return payload_archive_state::unknown_program;
  // A listing opens exactly when the archive's directory could be read.
  if (zip == nullptr || std::unique_ptr<dir_listing>(zip->open_dir()) != nullptr)
    return archive.from_dat ? payload_archive_state::in_dat : payload_archive_state::behind_program;
  return archive.from_dat ? payload_archive_state::damaged_dat : payload_archive_state::missing;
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
