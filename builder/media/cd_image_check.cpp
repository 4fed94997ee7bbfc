#include "builder/media/cd_image_check.h"

#include "builder/diskette_check.h"
#include "builder/media/cd_directory_tree.h"
#include "builder/media/cd_image.h"
#include "builder/media/host_file.h"
#include "builder/media/scratch_folder.h"
#include "builder/media/syslinux_files.h"
#include "language/own_text.h"

#include <algorithm>

namespace {

// The system area starts with the isohybrid MBR's code as Debian ships it
// (libisofs fills in what follows it) and ends with the MBR's signature.
bool has_isohybrid_mbr(const std::string& iso_path) {
  std::vector<uint8_t> mbr, image;
  std::string why;
  return read_syslinux_file(isohybrid_mbr, &mbr, &why) &&
         read_host_file_start(iso_path, 512, &image) && image.size() >= 512 && mbr.size() <= 440 &&
         std::equal(mbr.begin(), mbr.end(), image.begin()) && image[510] == 0x55 &&
         image[511] == 0xAA;
}

// ISOLINUX as the first entry, with the MBR, boots from a CD and from a stick
// the image was written to; an image without it still boots from a CD.
bool check_hybrid(const std::string& iso_path, bool isolinux_first,
                  const std::function<void(const std::string&)>& line) {
  if (!isolinux_first) {
    line(iso_path + ": " + own_text("has no ISOLINUX entry: it boots from a CD only"));
    return true;
  }
  const bool mbr = has_isohybrid_mbr(iso_path);
  line(iso_path + ": " +
       (mbr ? own_text("boots through ISOLINUX and memdisk from a CD and, written as it is, from "
                       "a USB stick")
            : own_text("has no isohybrid MBR: written to a USB stick, it does not boot")));
  return mbr;
}

// The largest image whose directories are walked before libisofs reads it;
// the program's own are a few megabytes.
constexpr size_t walked_image_limit = 64 * 1024 * 1024;

// libisofs follows a directory that leads back to one above it without end.
bool directories_repeat(const std::string& iso_path) {
  std::vector<uint8_t> image;
  return read_host_file_start(iso_path, walked_image_limit, &image) && cd_directories_repeat(image);
}

} // namespace

bool check_cd_image(const std::string& iso_path,
                    const std::function<void(const std::string&)>& line) {
  cd_contents contents;
  std::string why;
  if (directories_repeat(iso_path)) {
    line(iso_path + ": " + own_text("its directories lead back into one another"));
    return false;
  }
  if (!read_cd_image(iso_path, &contents, &why)) {
    line(iso_path + ": " + why);
    return false;
  }
  const std::string boot_name = iso_path + ":" + cd_boot_image_path;
  if (contents.boot_image.empty() || !contents.floppy_emulation) {
    line(iso_path + ": " + own_text("has no boot image in floppy emulation"));
    return false;
  }
  line(boot_name + ": " +
       own_format("boot image of %zu KB in floppy emulation", contents.boot_image.size() / 1024));
  bool sound = check_hybrid(iso_path, contents.isolinux_first, line);
  scratch_folder scratch;
  const std::string image = scratch.file("boot.img");
  if (!scratch.made() || !write_host_file(image, contents.boot_image)) {
    line(boot_name + ": " + own_text("cannot be put into a folder to be checked"));
    return false;
  }
  // The boot image's lines name it as it lies on the CD.
  const auto named_as_on_cd = [&](const std::string& text) {
    line(text.compare(0, image.size(), image) == 0 ? boot_name + text.substr(image.size()) : text);
  };
  sound = check_diskettes({image}, named_as_on_cd) && sound;
  std::vector<cd_file> files;
  if (!diskette_files(image, &files)) {
    line(boot_name + ": " + own_text("its files cannot be read"));
    return false;
  }
  for (const cd_file& file : files) {
    bool same = false;
    for (const cd_file& on_cd : contents.root_files)
      same = same || (on_cd.first == file.first && on_cd.second == file.second);
    line(iso_path + ":/" + file.first + ": " +
         (same ? own_text("same as on the boot image") : own_text("differs from the boot image")));
    sound = sound && same;
  }
  return sound;
}
