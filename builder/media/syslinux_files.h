// The boot loaders that start a diskette image from the network or from a
// hybrid CD image: Debian's syslinux packages, read at run time. memdisk
// presents the image to the BIOS as diskette drive 00h.
#ifndef BUILDER_MEDIA_SYSLINUX_FILES_H
#define BUILDER_MEDIA_SYSLINUX_FILES_H

#include <cstdint>
#include <string>
#include <vector>

struct syslinux_file {
  const char* name;    // as it lies beside the others
  const char* path;    // where its package puts it
  const char* package; // the Debian package that holds it
};

extern const syslinux_file pxelinux_bin;
extern const syslinux_file isolinux_bin;
extern const syslinux_file isohybrid_mbr;
extern const syslinux_file ldlinux_c32;
extern const syslinux_file memdisk_kernel;

// What a network boot folder holds beside the image and its configuration.
extern const syslinux_file* const pxe_loaders[3];

// The file's bytes; false with *why naming the package to install.
bool read_syslinux_file(const syslinux_file& file, std::vector<uint8_t>* bytes, std::string* why);

// The loaders a CD image and a network boot folder need, all there; else
// false with *why naming the first missing one's package. Asked before a
// build, so that nothing is built in vain.
bool cd_loaders_present(std::string* why);
bool pxe_loaders_present(std::string* why);

// The loader configuration (pxelinux.cfg/default, isolinux.cfg) that boots
// the diskette image at image_path through memdisk; its first line marks it
// as the program's.
std::string memdisk_config(const std::string& image_path);
extern const char memdisk_config_mark[];

#endif
