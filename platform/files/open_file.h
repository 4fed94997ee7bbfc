// The object behind a file handle of CreateFileA: an open file of a volume
// (or a whole disk) with the handle's own position and access.
#ifndef PLATFORM_FILES_OPEN_FILE_H
#define PLATFORM_FILES_OPEN_FILE_H

#include "platform/core/handles.h"
#include "platform/files/share_table.h"
#include "platform/volumes/volume.h"

#include <memory>

namespace platform {

class open_file : public kernel_object {
public:
  open_file(std::shared_ptr<volume> medium, std::unique_ptr<volume_file> file, bool can_read,
            bool can_write, share_claim claim)
      : medium(std::move(medium)), claim(std::move(claim)), file(std::move(file)),
        can_read(can_read), can_write(can_write) {}

  // Members go in reverse order: the file closes before its claim ends,
  // which may delete it through the volume.
  std::shared_ptr<volume> medium;
  share_claim claim;
  std::unique_ptr<volume_file> file;
  int64_t position = 0;
  bool can_read;
  bool can_write;
};

} // namespace platform

#endif
