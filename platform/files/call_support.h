// What the file and directory calls share: reaching the volume behind a
// drive path, and handing text back in a caller's buffer.
#ifndef PLATFORM_FILES_CALL_SUPPORT_H
#define PLATFORM_FILES_CALL_SUPPORT_H

#include "platform/machine/drive_paths.h"
#include "platform/volumes/volume.h"

#include <memory>
#include <string>

namespace platform {

struct named_entry {
  std::shared_ptr<volume> medium;
  drive_location location;
};

// Locates name (code page text) on the current machine and mounts its
// drive; false with the last error set. The _utf8 forms take UTF-8.
bool mount_name(LPCSTR name, named_entry* out);
bool mount_utf8(const std::string& name, named_entry* out);

// Mounts name's drive and looks at what it names; the error of whichever
// step fails.
DWORD stat_name(LPCSTR name, named_entry* out, entry_info* info);
DWORD stat_utf8(const std::string& name, named_entry* out, entry_info* info);

// The buffer protocol of the path calls: the length without the terminator
// when text fits, else the size needed with it and the buffer untouched.
DWORD copy_out(const std::string& text, LPSTR buffer, DWORD size);
// The same for UTF-8 text handed back in the code page.
DWORD copy_out_utf8(const std::string& text, LPSTR buffer, DWORD size);

} // namespace platform

#endif
