#include "platform/machine/default_machine.h"

#include "language/own_text.h"
#include "platform/host/host_calls.h"
#include "platform/host/whole_transfers.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char default_machine_ini[] =
    "[system]\n"
    "family = nt               ; nt or 9x: the top bit of GetVersion()\n"
    "codepage = utf-8          ; the system code page of the 8-bit calls (an ICU converter name)\n"
    "windows = C:\\WINDOWS      ; GetWindowsDirectoryA; WININIT.INI lives here\n"
    "desktop = C:\\Desktop      ; the desktop folder\n"
    "shutdown = allowed        ; allowed or denied: whether the shutdown privilege can be enabled\n"
    "restart = system          ; system: systemd-logind is asked, its policy decides; record:\n"
    "                          ; a restart request is appended to restart.log in the prefix\n"
    "\n"
    "[drives]\n"
    "; LETTER = TYPE:HOST-PATH   TYPE is floppy, fixed or cdrom\n"
    "A = floppy:floppy-a.img   ; a disk image or block device holding a FAT12/FAT16 file system\n"
    "C = fixed:drive_c         ; a host directory\n"
    "Z = fixed:/\n";

namespace {

std::string temporary_name_for(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".new." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

// Gives the finished temporary file its name unless that name exists.
bool publish(const std::string& temporary, const std::string& path) {
  int result = host_calls().link(temporary.c_str(), path.c_str());
  int saved = errno;
  host_calls().unlink(temporary.c_str());
  errno = saved;
  return result == 0 || errno == EEXIST;
}

bool write_whole(const std::string& path, const char* text) {
  int fd = host_calls().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  size_t length = strlen(text);
  bool ok = write_all(fd, text, length).whole(length) && host_calls().fsync(fd) == 0;
  int saved = errno;
  host_calls().close(fd);
  errno = saved;
  return ok;
}

bool make_directory(const std::string& path) {
  return host_calls().mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool make_directories(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    if (!make_directory(path.substr(0, slash)))
      return false;
  return make_directory(path);
}

// Without a formatter the drive simply has no diskette.
void make_floppy_image(const std::string& path) {
  if (host_calls().access(path.c_str(), F_OK) == 0)
    return;
  std::string temporary = temporary_name_for(path);
  if (format_floppy_image(temporary, 1440) == ERROR_SUCCESS)
    publish(temporary, path);
  else
    host_calls().unlink(temporary.c_str());
}

} // namespace

bool create_default_machine(const std::string& prefix, machine_error* error) {
  std::string ini = prefix + "/machine.ini";
  std::string drive_c = prefix + "/drive_c";
  // The drives first: machine.ini appears last, so nobody reads a machine
  // whose drives are still being made.
  bool ok = make_directories(prefix) && make_directory(drive_c) &&
            make_directory(drive_c + "/WINDOWS") && make_directory(drive_c + "/Desktop");
  if (ok) {
    make_floppy_image(prefix + "/floppy-a.img");
    std::string temporary = temporary_name_for(ini);
    ok = write_whole(temporary, default_machine_ini);
    if (ok) {
      ok = publish(temporary, ini);
    } else {
      int saved = errno;
      host_calls().unlink(temporary.c_str());
      errno = saved;
    }
  }
  if (!ok)
    *error = {ini, 0, own_format("cannot create the default machine: %s", strerror(errno))};
  return ok;
}

} // namespace platform
