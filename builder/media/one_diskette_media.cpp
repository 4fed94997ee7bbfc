#include "builder/media/one_diskette_media.h"

#include "builder/media/cd_image.h"
#include "builder/media/one_diskette.h"
#include "builder/media/pxe_folder.h"
#include "builder/media/scratch_folder.h"
#include "builder/media/syslinux_files.h"
#include "builder/removable_disk.h"
#include "language/own_text.h"
#include "platform/fat/scratch_media.h"
#include "platform/host/block_device_guard.h"
#include "platform/machine/machine.h"
#include "platform/machine/usb_sticks.h"
#include "platform/volumes/volume.h"

#include <vector>

namespace {

// The drive of letter backed by a disk for a while.
class drive_backing {
public:
  drive_backing(char letter, const std::string& disk)
      : letter_(letter), before_(platform::machine::current().drive_at(letter)) {
    platform::machine::current().set_drive(letter, {platform::drive_kind::floppy, disk});
  }
  ~drive_backing() { platform::machine::current().set_drive(letter_, before_); }
  drive_backing(const drive_backing&) = delete;
  drive_backing& operator=(const drive_backing&) = delete;

  const char* drive_path() const { return path_; }

private:
  char letter_;
  platform::drive before_;
  char path_[4] = {letter_, ':', '\\', '\0'};
};

// The whole diskette in the drive of drive_path, sector by sector; empty
// when it cannot be read.
std::vector<uint8_t> diskette_sectors(const char* drive_path, uint32_t kilobytes) {
  std::vector<uint8_t> sectors(size_t(kilobytes) * 1024);
  removable_disk disk(drive_path);
  if (!disk.transfer(read_sectors, 0, sectors.data(), uint32_t(sectors.size() / sector_size)))
    sectors.clear();
  return sectors;
}

char spare_drive_letter() {
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (platform::machine::current().drive_at(letter).kind == platform::drive_kind::none)
      return letter;
  return 'A';
}

// The diskette image the set needs, built in scratch; its path, empty when
// not made.
std::string build_diskette_image(const scratch_folder& scratch, diskette_build build,
                                 std::string* why) {
  const char letter = spare_drive_letter();
  if (!scratch.made()) {
    *why = own_text("cannot make a folder for the diskette image");
    return "";
  }
  const std::string diskette = scratch.file("volumora.img");
  if (make_blank_image_for_set(diskette, why) == 0)
    return "";
  // Its bytes are copied into the medium, which is flushed as a whole.
  const platform::fat::scratch_medium copied_later(diskette);
  if (!build(drive_backing(letter, diskette).drive_path())) {
    why->clear();
    return "";
  }
  return diskette;
}

} // namespace

bool build_cd_image(const std::string& iso_path, diskette_build build, std::string* why) {
  if (!cd_loaders_present(why))
    return false;
  scratch_folder scratch;
  const std::string diskette = build_diskette_image(scratch, build, why);
  return !diskette.empty() && write_cd_image(diskette, iso_path, why);
}

bool build_pxe_folder(const std::string& dir, diskette_build build, std::string* why) {
  if (!pxe_loaders_present(why) || !pxe_folder_can_go_to(dir, why))
    return false;
  scratch_folder scratch;
  const std::string diskette = build_diskette_image(scratch, build, why);
  return !diskette.empty() && write_pxe_folder(diskette, dir, why);
}

bool build_usb_stick(const std::string& device, diskette_build build, std::string* why) {
  const char letter = spare_drive_letter();
  platform::usb_stick stick;
  if (!platform::find_usb_stick(device, &stick, why))
    return false;
  scratch_folder scratch;
  if (!scratch.made()) {
    *why = own_text("cannot make a folder for the diskette image");
    return false;
  }
  // The size the set needs, found on an image before the stick is touched.
  const std::string blank_image = scratch.file("blank.img");
  const uint32_t kilobytes = make_blank_image_for_set(blank_image, why);
  if (kilobytes == 0)
    return false;
  std::vector<uint8_t> blank =
      diskette_sectors(drive_backing(letter, blank_image).drive_path(), kilobytes);
  platform::accept_usb_stick(device);
  drive_backing stick_drive(letter, device);
  removable_disk disk(stick_drive.drive_path());
  if (blank.empty() ||
      !disk.transfer(write_sectors, 0, blank.data(), uint32_t(blank.size() / sector_size))) {
    *why = own_text("cannot write the blank diskette onto the stick");
    return false;
  }
  why->clear();
  return build(stick_drive.drive_path());
}
