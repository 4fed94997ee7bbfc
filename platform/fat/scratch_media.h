// Disk images built only to be copied elsewhere or thrown away: what is
// copied from them is flushed where it goes, so a flush of such an image
// sends its pending sectors to the host but does not wait for the disk.
// Only a regular file can be one; a drive or stick is always flushed.
#ifndef PLATFORM_FAT_SCRATCH_MEDIA_H
#define PLATFORM_FAT_SCRATCH_MEDIA_H

#include <string>

#include <sys/stat.h>

namespace platform::fat {

// The image at path is scratch while this lives; nothing when it is no
// regular file.
class scratch_medium {
public:
  explicit scratch_medium(const std::string& path);
  ~scratch_medium();
  scratch_medium(const scratch_medium&) = delete;
  scratch_medium& operator=(const scratch_medium&) = delete;

private:
  std::string identity_;
};

// Whether the file opened as st is a scratch image now.
bool is_scratch_medium(const struct stat& st);

} // namespace platform::fat

#endif
