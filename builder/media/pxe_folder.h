// The network boot folder of a boot diskette: what a TFTP server serves as
// it is for PXE (pxelinux.0, ldlinux.c32, memdisk, the diskette image,
// pxelinux.cfg/default) and an iPXE script for HTTP. memdisk loads the image
// into memory as diskette drive 00h; the computer must start in BIOS mode.
#ifndef BUILDER_MEDIA_PXE_FOLDER_H
#define BUILDER_MEDIA_PXE_FOLDER_H

#include <string>

// The folder's files, by their names in it.
constexpr char pxe_image_name[] = "volumora.img";
constexpr char pxe_config_path[] = "pxelinux.cfg/default";
constexpr char ipxe_script_name[] = "boot.ipxe";

// The iPXE script, which boots the image beside it through memdisk.
std::string ipxe_script();

// Writes the folder dir of the diskette image at diskette: first into a
// folder beside dir, renamed to dir when whole and read back. dir may be
// missing, empty, or a folder this function wrote before (it is replaced);
// any other is refused before anything is written, as is a missing loader
// (*why names its package).
bool write_pxe_folder(const std::string& diskette, const std::string& dir, std::string* why);

// Whether dir can take the folder (missing, empty or ours); false with *why.
bool pxe_folder_can_go_to(const std::string& dir, std::string* why);

#endif
