#include "builder/media/media_texts.h"

#include "builder/media/pxe_folder.h"
#include "language/own_text.h"

std::string cd_image_made_text(const std::string& iso) {
  return own_format("%s: the CD image is made; it boots from a CD and, written as it is, from a "
                    "USB stick",
                    iso.c_str());
}

std::string usb_stick_made_text(const std::string& device) {
  return own_format("%s: the USB stick is made; it boots from the diskette image at its start",
                    device.c_str());
}

std::string pxe_folder_made_text(const std::string& dir) {
  return own_format("%s: the network boot folder is made; a TFTP server serves it as it is "
                    "(boot file pxelinux.0), an HTTP server through %s",
                    dir.c_str(), ipxe_script_name);
}

const char* bios_mode_text() {
  return own_text("The computer must start in BIOS mode (Legacy or CSM) to boot it; a computer "
                  "that starts only through UEFI cannot boot a DOS medium.");
}

const char* uefi_warning_text() {
  return own_text("This computer was started through UEFI. A DOS medium boots only where the "
                  "firmware starts in BIOS mode (Legacy or CSM); computers that have no such "
                  "mode cannot boot it.");
}

const char* usb_stick_disk_order_text() {
  return own_text("A computer started from the stick sees it as its first hard disk (BIOS disk "
                  "80h); its own first hard disk becomes the second (81h).");
}
