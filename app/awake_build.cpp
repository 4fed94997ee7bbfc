#include "app/awake_build.h"

#include "builder/build_diskette.h"
#include "platform/machine/floppy_backing.h"
#include "platform/system/sleep_inhibitor.h"

#include <optional>

bool build_keeping_awake(const char* drive_path) {
  std::optional<platform::sleep_inhibitor> awake;
  if (platform::floppy_drive_is_device(drive_path[0]))
    awake.emplace("volmobld", "Writing a boot diskette");
  return build_diskette(drive_path);
}
