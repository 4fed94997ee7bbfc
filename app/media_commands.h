// --build and --check of the media that hold one diskette image: a CD image
// (--iso FILE), a network boot folder (--pxe DIR) and a USB stick
// (--usb DEVICE), from a terminal or a script.
#ifndef APP_MEDIA_COMMANDS_H
#define APP_MEDIA_COMMANDS_H

// The exit status: 0 made (the medium is named on stdout) or sound, 1 not.
int build_cd_image_from_terminal(const char* iso, bool quiet);
int check_cd_image_from_terminal(const char* iso);
int build_usb_stick_from_terminal(const char* device, bool quiet);
int check_usb_stick_from_terminal(const char* device);
int build_pxe_folder_from_terminal(const char* dir, bool quiet);
int check_pxe_folder_from_terminal(const char* dir);

#endif
