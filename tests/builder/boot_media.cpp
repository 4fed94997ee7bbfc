#include "boot_media.h"

#include "floppy_tools.h"
#include "recording_machine.h"
#include "usb_stick_device.h"

#include <gtest/gtest.h>

#include <fstream>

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

// The program's CD image: the shipped set fits a 1.44 MB boot image, a set
// that needs two diskettes asks for 2.88 MB. xorriso tells the emulation.
std::string make_cd_image(uint32_t kilobytes, const std::filesystem::path& folder) {
  std::string image = (folder / "boot.iso").string();
  make_recording_default_machine();
  command_result built = run(shell_quoted(kilobytes == 2880 ? SET_PROGRAM : VOLMOBLD_PATH) +
                             " --build --quiet --iso " + shell_quoted(image));
  if (built.status != 0) {
    ADD_FAILURE() << "the program made no CD image: " << built.output;
    return "";
  }
  command_result report = run("xorriso -indev " + shell_quoted(image) + " -report_el_torito plain");
  EXPECT_NE(report.output.find(kilobytes == 2880 ? " fd2.8 " : " fd1.4 "), std::string::npos)
      << report.output;
  return image;
}

// The program's --usb onto a loop device over a blank 64 MB file, which the
// emulators then boot.
std::string make_usb_stick(uint32_t kilobytes, const std::filesystem::path& folder,
                           std::string* why_not) {
  std::string stick = (folder / "stick.img").string();
  std::ofstream(stick, std::ios::binary | std::ios::trunc).close();
  std::filesystem::resize_file(stick, stick_bytes);
  usb_stick_device device(stick, folder.string());
  if (device.node().empty()) {
    *why_not = device.why_not();
    return "";
  }
  make_recording_default_machine();
  command_result built = run(shell_quoted(kilobytes == 2880 ? SET_PROGRAM : VOLMOBLD_PATH) +
                             " --build --quiet --usb " + shell_quoted(device.node()));
  if (built.status != 0) {
    ADD_FAILURE() << "the program made no USB stick of " << device.node() << ": " << built.output;
    return "";
  }
  return stick;
}

// The program's CD image copied byte for byte to the start of a blank 64 MB
// disk, as dd or an image writer puts it on a stick.
std::string write_cd_image_to_disk(uint32_t kilobytes, const std::filesystem::path& folder) {
  const std::string iso = make_cd_image(kilobytes, folder);
  if (iso.empty())
    return "";
  const std::string disk = (folder / "disk.img").string();
  std::ofstream(disk, std::ios::binary | std::ios::trunc).close();
  std::filesystem::resize_file(disk, stick_bytes);
  command_result written =
      run("dd if=" + shell_quoted(iso) + " of=" + shell_quoted(disk) + " conv=notrunc status=none");
  EXPECT_EQ(written.status, 0) << written.output;
  return disk;
}

} // namespace

const char loader_text[] = "Die Bootdiskette funktioniert.\n"
                           "Der Volumora-Lader ist nicht Teil dieses Builds.";

std::string make(medium kind, uint32_t kilobytes, const std::filesystem::path& folder,
                 std::string* why_not) {
  switch (kind) {
  case medium::cd:
    return make_cd_image(kilobytes, folder);
  case medium::cd_image_on_usb_disk:
    return write_cd_image_to_disk(kilobytes, folder);
  case medium::usb_stick:
    return make_usb_stick(kilobytes, folder, why_not);
  case medium::diskette:
    break;
  }
  return build_diskette(kilobytes, folder);
}

} // namespace boot_media
