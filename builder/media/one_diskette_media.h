// The boot diskette built onto a medium that holds one diskette image: a CD
// image, a network boot folder or a USB stick. The build is the diskette's own (the same boot code,
// files and read-back) on a blank diskette of the size the whole set needs,
// put for the build into a drive letter the machine has no drive at (A:
// when it has drives at every letter), and the letter's drive back after.
#ifndef BUILDER_MEDIA_ONE_DISKETTE_MEDIA_H
#define BUILDER_MEDIA_ONE_DISKETTE_MEDIA_H

#include <string>

// The build onto the drive of drive_path ("A:\\"), true when made.
using diskette_build = bool (*)(const char* drive_path);

// Each gives false when the medium was not made: with the reason in plain
// words in *why, or with *why empty when the build has shown its failure.
// A set larger than one 2.88 MB diskette is refused before anything is
// written.
bool build_cd_image(const std::string& iso_path, diskette_build build, std::string* why);
// dir gets the network boot folder (pxe_folder.h): missing, empty or one
// made before; the loaders are looked for before anything is built.
bool build_pxe_folder(const std::string& dir, diskette_build build, std::string* why);
// device must be one of the host's USB sticks; everything on it is lost.
bool build_usb_stick(const std::string& device, diskette_build build, std::string* why);

#endif
