// What the terminal and the windows say about a medium that holds the boot
// diskette's image: that it is made, and what the computer started from it
// needs. Every medium starts only in the firmware's BIOS mode.
#ifndef BUILDER_MEDIA_MEDIA_TEXTS_H
#define BUILDER_MEDIA_MEDIA_TEXTS_H

#include <string>

std::string cd_image_made_text(const std::string& iso);
std::string usb_stick_made_text(const std::string& device);
std::string pxe_folder_made_text(const std::string& dir);

// The computer started from the medium must start in BIOS (Legacy/CSM) mode.
const char* bios_mode_text();

// Before a build on a computer running_under_uefi(): a computer like this one
// may not start the medium at all.
const char* uefi_warning_text();

// For the stick's confirmation and success: the BIOS gives the stick the
// first hard disk's number, the computer's own disk the second's.
const char* usb_stick_disk_order_text();

#endif
