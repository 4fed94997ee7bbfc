// What a drive of the machine offers the file calls: a host directory or a
// floppy disk. Every operation answers a Win32 error code, 0 on success;
// the file calls turn it into the last error.
#ifndef PLATFORM_VOLUMES_VOLUME_H
#define PLATFORM_VOLUMES_VOLUME_H

#include "platform/win32/win32_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One open file of a volume. Positions belong to the handle, not to the file.
class volume_file {
public:
  virtual ~volume_file() = default;
  virtual DWORD read_at(int64_t offset, void* buffer, uint32_t length, uint32_t* done) = 0;
  // A write that does not fit writes nothing and answers ERROR_DISK_FULL.
  virtual DWORD write_at(int64_t offset, const void* buffer, uint32_t length, uint32_t* done) = 0;
  virtual DWORD size(int64_t* out) = 0;
  virtual DWORD set_size(int64_t size) = 0;
  virtual DWORD flush() = 0;
};

struct entry_info {
  std::string name;        // long name as stored
  std::string short_name;  // 8.3 alias, upper case
  uint32_t attributes = 0; // FILE_ATTRIBUTE_*
  uint64_t size = 0;
  int64_t modified = 0; // seconds since 1970
  // Names one file of the machine whatever path led to it; share modes key on it.
  std::string identity;
};

enum class open_disposition {
  open_existing,
  create_new,
  create_always,
  open_always,
  truncate_existing
};

// Whether an open may go ahead, given the entry already there (null when
// there is none): ERROR_SUCCESS, or the error to refuse it with.
using open_admission = std::function<DWORD(const entry_info* existing)>;

// Paths handed to a volume are relative to its root: components separated by
// '\', no "." or "..", matched without regard to letter case; "" is the root.
class volume {
public:
  virtual ~volume() = default;
  virtual DWORD stat(const std::string& path, entry_info* out) = 0;
  virtual DWORD open(const std::string& path, bool write, open_disposition disposition,
                     std::unique_ptr<volume_file>* out) = 0;
  // open with admit asked first, before anything changes, in one look at
  // the volume; identity names the file opened, "" when the volume cannot tell.
  virtual DWORD open_admitted(const std::string& path, bool write, open_disposition disposition,
                              const open_admission& admit, std::unique_ptr<volume_file>* out,
                              std::string* identity);
  virtual DWORD remove(const std::string& path) = 0;
  virtual DWORD rename(const std::string& from, const std::string& to) = 0;
  virtual DWORD make_dir(const std::string& path) = 0;
  virtual DWORD remove_dir(const std::string& path) = 0;
  // Entries of a directory without "." and "..".
  virtual DWORD list(const std::string& path, std::vector<entry_info>* out) = 0;
  // The whole medium as sectors, for "\\.\A:"; host directories refuse.
  virtual DWORD open_device(bool write, std::unique_ptr<volume_file>* out) = 0;
};

// A host directory as a volume; a read-only one answers ERROR_WRITE_PROTECT to writes.
std::shared_ptr<volume> open_host_volume(const std::string& root, bool read_only);

// The FAT12/FAT16 file system on a disk image or block device, looked at afresh.
std::shared_ptr<volume> open_floppy_volume(const std::string& disk, DWORD* error);

// Writes a blank FAT12 diskette image of 720, 1440 or 2880 KB at path.
DWORD format_floppy_image(const std::string& path, uint32_t kilobytes);

} // namespace platform

#endif
