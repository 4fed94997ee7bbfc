#include "app/media_commands.h"

#include "app/awake_build.h"
#include "app/exit_status.h"
#include "app/floppy_arguments.h"
#include "builder/diskette_check.h"
#include "builder/media/cd_image_check.h"
#include "builder/media/media_texts.h"
#include "builder/media/one_diskette_media.h"
#include "builder/media/pxe_folder_check.h"
#include "builder/terminal/terminal_build_face.h"
#include "language/own_text.h"
#include "platform/host/host_paths.h"
#include "platform/host/system_files.h"
#include "platform/machine/usb_sticks.h"

#include <cstdio>
#include <string>

namespace {

void print_line(const std::string& line) {
  std::printf("%s\n", line.c_str());
}

using medium_build = bool (*)(const std::string&, diskette_build, std::string*);

// The build's messages name the medium as given.
int build_medium(medium_build build, const char* argument, const std::string& path,
                 const std::string& made_text, bool quiet) {
  terminal_build_face face({argument}, quiet);
  if (!quiet && platform::running_under_uefi())
    face.say(uefi_warning_text());
  use_build_face(&face);
  std::string why;
  const bool made = build(path, build_keeping_awake, &why);
  use_build_face(nullptr);
  if (!made)
    return why.empty() ? failure : failed(std::string(argument) + ": " + why);
  if (!quiet) {
    face.say(made_text);
    face.say(bios_mode_text());
  }
  print_line(path);
  return success;
}

} // namespace

int build_cd_image_from_terminal(const char* iso, bool quiet) {
  return build_medium(build_cd_image, iso, platform::absolute_host_path(iso),
                      cd_image_made_text(iso), quiet);
}

int check_cd_image_from_terminal(const char* iso) {
  return check_cd_image(platform::absolute_host_path(iso), print_line) ? success : failure;
}

int build_usb_stick_from_terminal(const char* device, bool quiet) {
  platform::usb_stick stick;
  std::string why;
  if (!platform::find_usb_stick(device, &stick, &why))
    return failed(std::string(device) + ": " + why);
  // Nobody is asked on a terminal: the command line named the stick.
  if (!quiet)
    std::fprintf(stderr, "volmobld: %s\n",
                 own_format("writing onto %s: everything on it is lost",
                            platform::usb_stick_description(stick).c_str())
                     .c_str());
  return build_medium(build_usb_stick, device, device,
                      usb_stick_made_text(device) + " " + usb_stick_disk_order_text(), quiet);
}

int check_usb_stick_from_terminal(const char* device) {
  platform::usb_stick stick;
  std::string why;
  if (!platform::find_usb_stick(device, &stick, &why))
    return failed(std::string(device) + ": " + why);
  return check_diskettes({device}, print_line) ? success : failure;
}

int build_pxe_folder_from_terminal(const char* dir, bool quiet) {
  return build_medium(build_pxe_folder, dir, platform::absolute_host_path(dir),
                      pxe_folder_made_text(dir), quiet);
}

int check_pxe_folder_from_terminal(const char* dir) {
  return check_pxe_folder(platform::absolute_host_path(dir), print_line) ? success : failure;
}
