// An open file of a floppy disk. The handle keeps the disk it was opened on
// and the place of its directory entry; every call checks that the same
// diskette is in the drive and the entry still names the file.
#ifndef PLATFORM_FAT_FAT_FILE_H
#define PLATFORM_FAT_FAT_FILE_H

#include "platform/fat/directory_entry.h"
#include "platform/fat/floppy_disk.h"
#include "platform/volumes/volume.h"

#include <memory>
#include <string>

namespace platform::fat {

class disk_call;

class fat_file : public volume_file {
public:
  fat_file(std::string disk_path, std::shared_ptr<floppy_disk> disk, uint64_t entry_offset,
           const directory_entry& entry, bool write)
      : disk_path_(std::move(disk_path)), disk_(std::move(disk)), entry_offset_(entry_offset),
        name_(entry), write_(write) {}
  ~fat_file() override;

  DWORD read_at(int64_t offset, void* buffer, uint32_t length, uint32_t* done) override;
  DWORD write_at(int64_t offset, const void* buffer, uint32_t length, uint32_t* done) override;
  DWORD size(int64_t* out) override;
  DWORD set_size(int64_t size) override;
  DWORD flush() override;

private:
  DWORD attach(bool write, disk_call* call, directory_entry* entry);

  std::string disk_path_;
  // Held open, so that no other disk can take its identity while the file is open.
  std::shared_ptr<floppy_disk> disk_;
  uint64_t entry_offset_;
  directory_entry name_;
  bool write_;
};

} // namespace platform::fat

#endif
