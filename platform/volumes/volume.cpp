#include "platform/volumes/volume.h"

#include "platform/win32/win32_errors.h"

namespace platform {

// A look, the open, and a second look for the identity of a file just made.
DWORD volume::open_admitted(const std::string& path, bool write, open_disposition disposition,
                            const open_admission& admit, std::unique_ptr<volume_file>* out,
                            std::string* identity) {
  entry_info info;
  DWORD error = stat(path, &info);
  bool existed = error == ERROR_SUCCESS;
  if (!existed && error != ERROR_FILE_NOT_FOUND)
    return error;
  error = admit(existed ? &info : nullptr);
  if (error == ERROR_SUCCESS)
    error = open(path, write, disposition, out);
  if (error != ERROR_SUCCESS)
    return error;
  if (!existed && stat(path, &info) != ERROR_SUCCESS)
    info.identity.clear();
  *identity = info.identity;
  return ERROR_SUCCESS;
}

} // namespace platform
