#include "builder/media/syslinux_files.h"

#include "builder/media/host_file.h"
#include "language/own_text.h"
#include "platform/host/system_files.h"

const syslinux_file pxelinux_bin = {"pxelinux.0", "/usr/lib/PXELINUX/pxelinux.0", "pxelinux"};
const syslinux_file isolinux_bin = {"isolinux.bin", "/usr/lib/ISOLINUX/isolinux.bin", "isolinux"};
const syslinux_file isohybrid_mbr = {"isohdpfx.bin", "/usr/lib/ISOLINUX/isohdpfx.bin", "isolinux"};
const syslinux_file ldlinux_c32 = {"ldlinux.c32", "/usr/lib/syslinux/modules/bios/ldlinux.c32",
                                   "syslinux-common"};
const syslinux_file memdisk_kernel = {"memdisk", "/usr/lib/syslinux/memdisk", "syslinux-common"};

const syslinux_file* const pxe_loaders[3] = {&pxelinux_bin, &ldlinux_c32, &memdisk_kernel};

const char memdisk_config_mark[] = "# Made by volmobld: the Volumora boot diskette through memdisk";

bool read_syslinux_file(const syslinux_file& file, std::vector<uint8_t>* bytes, std::string* why) {
  const std::string path = platform::system_file(file.path);
  bytes->clear();
  if (read_host_file(path, bytes) && !bytes->empty())
    return true;
  *why = own_format("%s cannot be read; it comes with Debian's package %s (apt install %s)",
                    path.c_str(), file.package, file.package);
  return false;
}

namespace {

template <typename files_type> bool all_present(const files_type& files, std::string* why) {
  std::vector<uint8_t> bytes;
  for (const syslinux_file* file : files)
    if (!read_syslinux_file(*file, &bytes, why))
      return false;
  return true;
}

} // namespace

bool cd_loaders_present(std::string* why) {
  const syslinux_file* const cd_loaders[] = {&isolinux_bin, &isohybrid_mbr, &ldlinux_c32,
                                             &memdisk_kernel};
  return all_present(cd_loaders, why);
}

bool pxe_loaders_present(std::string* why) {
  return all_present(pxe_loaders, why);
}

std::string memdisk_config(const std::string& image_path) {
  return std::string(memdisk_config_mark) +
         "\n"
         "DEFAULT volumora\n"
         "LABEL volumora\n"
         "  KERNEL memdisk\n"
         "  INITRD " +
         image_path +
         "\n"
         "  APPEND floppy\n";
}
