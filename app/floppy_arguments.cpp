#include "app/floppy_arguments.h"

#include "app/exit_status.h"
#include "language/own_text.h"
#include "platform/host/host_paths.h"
#include "platform/machine/floppy_backing.h"
#include "platform/machine/machine.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <cstdio>

namespace {

std::string creation_problem(DWORD error) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
    return own_text("the folder does not exist");
  case ERROR_ACCESS_DENIED:
  case ERROR_WRITE_PROTECT:
    return own_text("permission denied");
  case ERROR_DISK_FULL:
    return own_text("no space left on the device");
  default:
    return own_text("input/output error");
  }
}

} // namespace

int failed(const std::string& message) {
  std::fprintf(stderr, "volmobld: %s\n", message.c_str());
  return failure;
}

std::optional<int> use_floppy(const char* argument) {
  std::string path = platform::absolute_host_path(argument);
  std::string why;
  switch (platform::examine_floppy_backing(path, &why)) {
  case platform::floppy_backing::usable:
    break;
  case platform::floppy_backing::missing:
    if (DWORD error = platform::format_floppy_image(path, 1440); error != ERROR_SUCCESS)
      return failed(std::string(argument) + ": " +
                    own_text("cannot create a blank diskette image") + ": " +
                    creation_problem(error));
    break;
  case platform::floppy_backing::unusable:
    return failed(std::string(argument) + ": " + why);
  }
  platform::machine::current().set_drive('A', {platform::drive_kind::floppy, path});
  return std::nullopt;
}

std::optional<int> diskette_paths(const std::vector<const char*>& arguments,
                                  std::vector<std::string>* paths) {
  for (const char* argument : arguments) {
    std::string path = platform::absolute_host_path(argument);
    std::string why;
    if (platform::examine_floppy_backing(path, &why) == platform::floppy_backing::unusable)
      return failed(std::string(argument) + ": " + why);
    paths->push_back(path);
  }
  return std::nullopt;
}

bool first_floppy_drive(std::string* path, char* letter) {
  const platform::machine& machine = platform::machine::current();
  for (char l = 'A'; l <= 'Z'; ++l) {
    const platform::drive& drive = machine.drive_at(l);
    if (drive.kind == platform::drive_kind::floppy) {
      *path = drive.host_path;
      *letter = l;
      return true;
    }
  }
  failed(own_text("the machine has no floppy drive: give a diskette with --floppy PATH"));
  return false;
}
