// The CD image of a boot diskette: an ISO 9660 image (made by libisofs)
// that boots the diskette image through ISOLINUX and memdisk, from a CD and,
// with its isohybrid MBR, from a USB stick it was written to as it is; a
// second El Torito entry boots the image in floppy emulation. Its file tree
// also holds the diskette's files, for a person to look at.
#ifndef BUILDER_MEDIA_CD_IMAGE_H
#define BUILDER_MEDIA_CD_IMAGE_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Where the boot image and the boot catalogue lie in the CD's file tree.
constexpr char cd_boot_image_path[] = "/boot/volumora.img";
constexpr char cd_boot_catalogue_path[] = "/boot/boot.cat";
constexpr char cd_isolinux_path[] = "/isolinux/isolinux.bin";

// Writes the CD image of the diskette image at diskette to iso_path (a file
// beside it first, renamed over it when whole) and reads it back. False
// with the reason in plain words in *why (a missing loader with its
// package).
bool write_cd_image(const std::string& diskette, const std::string& iso_path, std::string* why);

// A file by name and content.
using cd_file = std::pair<std::string, std::vector<uint8_t>>;

// The files in the root of the diskette image at diskette, as its file
// system holds them; false when it cannot be read.
bool diskette_files(const std::string& diskette, std::vector<cd_file>* files);

// What a CD image holds: its boot image in floppy emulation (empty when it
// has none) and whether ISOLINUX is its first boot entry.
struct cd_contents {
  std::vector<uint8_t> boot_image;
  bool floppy_emulation = false;
  bool isolinux_first = false;
  // The files of the tree's root, by name.
  std::vector<cd_file> root_files;
};

// Reads the CD image at iso_path; false with the reason in *why.
bool read_cd_image(const std::string& iso_path, cd_contents* out, std::string* why);

#endif
