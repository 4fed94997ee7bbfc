#include "platform/machine/floppy_backing.h"

#include "language/own_text.h"
#include "platform/host/block_device_guard.h"
#include "platform/host/host_calls.h"
#include "platform/machine/host_floppies.h"
#include "platform/machine/machine.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

floppy_backing refuse(std::string* why, const std::string& reason) {
  *why = reason;
  return floppy_backing::unusable;
}

floppy_backing examine_image(const std::string& path, std::string* why) {
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<volume> disk = open_floppy_volume(path, &error);
  entry_info root;
  if (disk)
    error = disk->stat("", &root);
  if (error == ERROR_SUCCESS)
    return floppy_backing::usable;
  if (error == ERROR_UNRECOGNIZED_VOLUME)
    return refuse(why, own_text("is not a FAT12/FAT16 diskette image; it is left as it is"));
  return refuse(why, own_text("cannot be read as a diskette image"));
}

} // namespace

floppy_backing examine_floppy_backing(const std::string& path, std::string* why) {
  struct stat st;
  if (host_calls().stat(path.c_str(), &st) != 0)
    return errno == ENOENT ? floppy_backing::missing : refuse(why, strerror(errno));
  if (S_ISDIR(st.st_mode))
    return refuse(why, own_text("is a directory, not a diskette image"));
  // A floppy drive may hold any diskette or none; what it must not be is a
  // device the layer would never write.
  if (S_ISBLK(st.st_mode)) {
    std::string reason;
    if (block_device_writable(path, &reason) != ERROR_SUCCESS)
      return refuse(why, own_format("not used: %s", reason.c_str()));
    return floppy_backing::usable;
  }
  if (!S_ISREG(st.st_mode))
    return refuse(why, own_text("is neither a diskette image nor a block device"));
  return examine_image(path, why);
}

bool floppy_drive_is_device(char letter) {
  const drive& d = machine::current().drive_at(letter);
  struct stat st;
  return d.kind == drive_kind::floppy && host_calls().stat(d.host_path.c_str(), &st) == 0 &&
         S_ISBLK(st.st_mode);
}

std::string floppy_drive_label(char letter) {
  const drive& d = machine::current().drive_at(letter);
  if (d.kind != drive_kind::floppy)
    return "";
  if (floppy_drive_is_device(letter))
    return host_floppy_description(d.host_path);
  return d.host_path.substr(d.host_path.find_last_of('/') + 1);
}

std::string floppy_image_of_drive(char letter) {
  const drive& d = machine::current().drive_at(letter);
  struct stat st;
  if (d.kind != drive_kind::floppy || host_calls().stat(d.host_path.c_str(), &st) != 0 ||
      !S_ISREG(st.st_mode))
    return "";
  return d.host_path;
}

} // namespace platform
