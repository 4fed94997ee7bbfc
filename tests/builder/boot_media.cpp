#include "boot_media.h"

#include "floppy_tools.h"
#include "recording_machine.h"

#include <gtest/gtest.h>

using floppy_tools::run;

namespace boot_media {

namespace {

constexpr uintmax_t stick_bytes = 64u << 20;

std::string build_diskette(uint32_t kilobytes, const std::filesystem::path& folder) {
  std::string image = (folder / ("boot-" + std::to_string(kilobytes) + ".img")).string();
  // A missing image is made at 1440 KB; any other size is formatted first.
  if (kilobytes != 1440)
    floppy_tools::make_image("mkfs.fat", image, kilobytes, "-F 12");
  make_recording_default_machine();
  command_result built =
      run(shell_quoted(VOLMOBLD_PATH) + " --build --quiet --floppy " + shell_quoted(image));
  if (built.status != 0) {
    ADD_FAILURE() << "the program built no diskette: " << built.output;
    return "";
  }
  EXPECT_EQ(floppy_tools::fsck_problems(image), "");
  return image;
}

// The diskette image as the boot image of an ISO 9660 image, in floppy
// emulation of its size, beside it in the image's file tree.
std::string make_cd_image(const std::string& diskette, const std::filesystem::path& folder) {
  std::filesystem::path tree = folder / "cd-tree";
  std::filesystem::create_directories(tree);
  std::filesystem::copy_file(diskette, tree / "boot.img");
  std::string image = (folder / "boot.iso").string();
  command_result made = run("xorriso -as mkisofs -b boot.img -c boot.cat -o " +
                            shell_quoted(image) + " " + shell_quoted(tree.string()));
  if (made.status != 0) {
    ADD_FAILURE() << "xorriso made no CD image: " << made.output;
    return "";
  }
  return image;
}

std::string make_usb_stick(const std::string& diskette, const std::filesystem::path& folder) {
  std::string stick = (folder / "stick.img").string();
  std::filesystem::copy_file(diskette, stick);
  std::filesystem::resize_file(stick, stick_bytes);
  return stick;
}

} // namespace

const char loader_text[] = "Die Bootdiskette funktioniert.\n"
                           "Der Volumora-Lader ist nicht Teil dieses Builds.";

const char* name_of(medium kind) {
  switch (kind) {
  case medium::diskette:
    return "diskette";
  case medium::cd:
    return "cd";
  case medium::usb_stick:
    return "usb_stick";
  }
  return "?";
}

std::string make(medium kind, uint32_t kilobytes, const std::filesystem::path& folder) {
  std::string diskette = build_diskette(kilobytes, folder);
  if (diskette.empty() || kind == medium::diskette)
    return diskette;
  return kind == medium::cd ? make_cd_image(diskette, folder) : make_usb_stick(diskette, folder);
}

} // namespace boot_media
