// The file system of a floppy drive's disk as a volume of the machine.
#ifndef PLATFORM_FAT_FAT_VOLUME_H
#define PLATFORM_FAT_FAT_VOLUME_H

#include "platform/volumes/volume.h"

#include <string>

namespace platform::fat {

class directory;
class file_system;
struct named_entry;

// Holds nothing but the disk's path: each call looks at the disk as it is,
// through what disk_call keeps of it while it is unchanged.
class fat_volume : public volume {
public:
  explicit fat_volume(std::string disk_path) : disk_path_(std::move(disk_path)) {}

  DWORD stat(const std::string& path, entry_info* out) override;
  DWORD open(const std::string& path, bool write, open_disposition disposition,
             std::unique_ptr<volume_file>* out) override;
  DWORD open_admitted(const std::string& path, bool write, open_disposition disposition,
                      const open_admission& admit, std::unique_ptr<volume_file>* out,
                      std::string* identity) override;
  DWORD remove(const std::string& path) override;
  DWORD rename(const std::string& from, const std::string& to) override;
  DWORD make_dir(const std::string& path) override;
  DWORD remove_dir(const std::string& path) override;
  DWORD list(const std::string& path, std::vector<entry_info>* out) override;
  DWORD open_device(bool write, std::unique_ptr<volume_file>* out) override;

private:
  std::string disk_path_;
};

} // namespace platform::fat

#endif
