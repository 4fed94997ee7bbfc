#include "builder/media/pxe_folder_check.h"

#include "builder/diskette_check.h"
#include "builder/media/host_file.h"
#include "builder/media/pxe_folder.h"
#include "builder/media/syslinux_files.h"
#include "language/own_text.h"

#include <vector>

namespace {

bool check_loaders(const std::string& dir, const std::function<void(const std::string&)>& line) {
  bool sound = true;
  for (const syslinux_file* loader : pxe_loaders) {
    std::vector<uint8_t> bytes;
    const bool there = read_host_file(dir + "/" + loader->name, &bytes) && !bytes.empty();
    line(dir + "/" + loader->name + ": " +
         (there ? own_format("%zu bytes", bytes.size())
                : own_format("missing; it comes with Debian's package %s", loader->package)));
    sound = sound && there;
  }
  return sound;
}

// The configuration is the one that boots the folder's image through memdisk.
bool check_configuration(const std::string& path, const std::string& expected,
                         const std::function<void(const std::string&)>& line) {
  std::vector<uint8_t> bytes;
  const bool same =
      read_host_file(path, &bytes) && std::string(bytes.begin(), bytes.end()) == expected;
  line(path + ": " +
       (same ? own_format("boots %s through memdisk", pxe_image_name)
             : own_text("differs from what the program writes")));
  return same;
}

} // namespace

bool check_pxe_folder(const std::string& dir, const std::function<void(const std::string&)>& line) {
  bool sound = check_loaders(dir, line);
  sound = check_configuration(dir + "/" + pxe_config_path, memdisk_config(pxe_image_name), line) &&
          sound;
  sound = check_configuration(dir + "/" + ipxe_script_name, ipxe_script(), line) && sound;
  return check_diskettes({dir + "/" + pxe_image_name}, line) && sound;
}
