// Blank FAT12 diskettes with the layouts DOS gives them. An image file is
// written beside the old one and renamed over it, so a formatted diskette
// is a new diskette to every handle of the old one; a block device is
// written in place.
#include "platform/core/byte_order.h"
#include "platform/core/last_error.h"
#include "platform/fat/device_file.h"
#include "platform/fat/fat_layout.h"
#include "platform/host/block_device_guard.h"
#include "platform/host/host_calls.h"
#include "platform/host/whole_transfers.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

struct diskette_layout {
  uint32_t kilobytes;
  uint16_t total_sectors;
  uint8_t sectors_per_cluster;
  uint16_t root_entries;
  uint16_t sectors_per_fat;
  uint8_t media;
  uint16_t sectors_per_track;
};

const diskette_layout layouts[] = {
    {720, 1440, 2, 112, 3, 0xF9, 9},
    {1440, 2880, 1, 224, 9, 0xF0, 18},
    {2880, 5760, 2, 240, 9, 0xF0, 36},
};

// Shows a message and restarts through the BIOS when someone boots the
// blank diskette.
const uint8_t boot_code[] = {
    0xFA,             // cli
    0x31, 0xC0,       // xor ax, ax
    0x8E, 0xD8,       // mov ds, ax
    0x8E, 0xD0,       // mov ss, ax
    0xBC, 0x00, 0x7C, // mov sp, 7C00h
    0xFB,             // sti
    0xFC,             // cld
    0xBE, 0x61, 0x7C, // mov si, message
    0xAC,             // next: lodsb
    0x84, 0xC0,       // test al, al
    0x74, 0x09,       // jz wait
    0xB4, 0x0E,       // mov ah, 0Eh
    0xBB, 0x07, 0x00, // mov bx, 7
    0xCD, 0x10,       // int 10h
    0xEB, 0xF2,       // jmp next
    0x31, 0xC0,       // wait: xor ax, ax
    0xCD, 0x16,       // int 16h
    0xCD, 0x19,       // int 19h
};
const char boot_message[] = "This diskette is not bootable.\r\nPress a key to restart.\r\n";

// Boot sector, both FATs and the empty root directory.
std::vector<uint8_t> system_area(const diskette_layout& layout) {
  const uint32_t sector = fat::sector_bytes;
  uint32_t root_sectors = layout.root_entries * fat::dir_entry_size / sector;
  std::vector<uint8_t> area((1 + 2 * layout.sectors_per_fat + root_sectors) * sector, 0);
  uint8_t* boot = area.data();
  const uint8_t jump[fat::bs_jump_size] = {0xEB, 0x3C, 0x90};
  memcpy(boot + fat::bs_jump, jump, fat::bs_jump_size);
  memcpy(boot + fat::bs_oem_name, "VOLMOBLD", fat::bs_oem_name_size);
  put16(boot + fat::bpb_bytes_per_sector, sector);
  boot[fat::bpb_sectors_per_cluster] = layout.sectors_per_cluster;
  put16(boot + fat::bpb_reserved_sectors, 1);
  boot[fat::bpb_fat_count] = 2;
  put16(boot + fat::bpb_root_entries, layout.root_entries);
  put16(boot + fat::bpb_total_sectors_16, layout.total_sectors);
  boot[fat::bpb_media] = layout.media;
  put16(boot + fat::bpb_sectors_per_fat, layout.sectors_per_fat);
  put16(boot + fat::bpb_sectors_per_track, layout.sectors_per_track);
  put16(boot + fat::bpb_heads, 2);
  boot[fat::bs_boot_signature] = fat::extended_boot_signature;
  put32(boot + fat::bs_volume_id,
        static_cast<uint32_t>(time(nullptr)) ^ (static_cast<uint32_t>(getpid()) << 16));
  memcpy(boot + fat::bs_volume_label, "NO NAME    ", fat::bs_volume_label_size);
  memcpy(boot + fat::bs_file_system_type, "FAT12   ", fat::bs_file_system_type_size);
  memcpy(boot + fat::bs_boot_code, boot_code, sizeof boot_code);
  memcpy(boot + fat::bs_boot_code + sizeof boot_code, boot_message, sizeof boot_message);
  boot[fat::bs_signature] = fat::boot_signature_first;
  boot[fat::bs_signature + 1] = fat::boot_signature_second;
  for (int copy = 0; copy < 2; ++copy) {
    uint8_t* fat = boot + (1 + copy * layout.sectors_per_fat) * sector;
    fat[0] = layout.media;
    fat[1] = 0xFF;
    fat[2] = 0xFF;
  }
  return area;
}

bool write_area(int fd, const std::vector<uint8_t>& area) {
  return write_all_at(fd, area.data(), area.size(), 0).whole(area.size());
}

DWORD format_device(const std::string& path, const std::vector<uint8_t>& area, uint64_t size) {
  if (block_device_writable_or_say_why(path) != ERROR_SUCCESS)
    return ERROR_WRITE_PROTECT;
  int fd = host_calls().open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0)
    return errno == EACCES || errno == EPERM ? ERROR_WRITE_PROTECT : win32_error_from_errno(errno);
  off_t end = host_calls().lseek(fd, 0, SEEK_END);
  DWORD error = ERROR_SUCCESS;
  if (end < static_cast<off_t>(size))
    error = ERROR_INVALID_PARAMETER;
  else if (!write_area(fd, area) || host_calls().fsync(fd) != 0)
    error = win32_error_from_errno(errno);
  host_calls().close(fd);
  return error;
}

DWORD format_image(const std::string& path, const std::vector<uint8_t>& area, uint64_t size) {
  std::string temporary = path + ".format." + std::to_string(getpid());
  int fd = host_calls().open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0)
    return win32_error_from_errno(errno);
  bool ok = host_calls().ftruncate(fd, static_cast<off_t>(size)) == 0 && write_area(fd, area) &&
            host_calls().fsync(fd) == 0;
  int saved = errno;
  host_calls().close(fd);
  if (ok && host_calls().rename(temporary.c_str(), path.c_str()) == 0)
    return ERROR_SUCCESS;
  saved = ok ? errno : saved;
  host_calls().unlink(temporary.c_str());
  return win32_error_from_errno(saved);
}

} // namespace

DWORD format_floppy_image(const std::string& path, uint32_t kilobytes) {
  for (const diskette_layout& layout : layouts) {
    if (layout.kilobytes != kilobytes)
      continue;
    std::vector<uint8_t> area = system_area(layout);
    uint64_t size = uint64_t(layout.total_sectors) * fat::sector_bytes;
    struct stat st;
    if (host_calls().stat(path.c_str(), &st) == 0) {
      if (S_ISBLK(st.st_mode))
        return format_device(path, area, size);
      if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return ERROR_WRITE_PROTECT;
    }
    return format_image(path, area, size);
  }
  return ERROR_INVALID_PARAMETER;
}

} // namespace platform
