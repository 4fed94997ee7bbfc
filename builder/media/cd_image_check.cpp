#include "builder/media/cd_image_check.h"

#include "builder/diskette_check.h"
#include "builder/media/cd_image.h"
#include "builder/media/host_file.h"
#include "builder/media/scratch_folder.h"
#include "language/own_text.h"

bool check_cd_image(const std::string& iso_path,
                    const std::function<void(const std::string&)>& line) {
  cd_contents contents;
  std::string why;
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
  scratch_folder scratch;
  const std::string image = scratch.file("boot.img");
  if (!scratch.made() || !write_host_file(image, contents.boot_image)) {
    line(boot_name + ": " + own_text("cannot be put into a folder to be checked"));
    return false;
  }
  // The boot image's lines name it as it lies on the CD.
  bool sound = check_diskettes({image}, [&](const std::string& text) {
    line(text.compare(0, image.size(), image) == 0 ? boot_name + text.substr(image.size()) : text);
  });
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
