// "\\.\vwin32" of the 9x family: DOS absolute disk read and write on the
// floppy drives of the machine, answered as DOS does, with the carry flag
// and a DOS error code in AL (and the BIOS status in AH).
#include "platform/core/last_error.h"
#include "platform/devices/devices.h"
#include "platform/devices/low_memory.h"
#include "platform/machine/machine.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_devices.h"

#include <cstring>

namespace platform {
namespace {

constexpr DWORD sector_bytes = 512;
// The first form of the call has 16-bit sector numbers; DOS refuses it on
// larger volumes.
constexpr int64_t largest_small_volume = 0xFFFF;

struct dos_error {
  BYTE dos;
  BYTE bios;
};

constexpr dos_error write_protect_violation{0x00, 0x03};
constexpr dos_error unknown_unit{0x01, 0x01};
constexpr dos_error drive_not_ready{0x02, 0x80};
constexpr dos_error unknown_media{0x07, 0x0C};
constexpr dos_error sector_not_found{0x08, 0x04};
constexpr dos_error write_fault{0x0A, 0x20};
constexpr dos_error read_fault{0x0B, 0x20};
constexpr dos_error general_failure{0x0C, 0x20};

dos_error dos_error_of(DWORD win32_error, bool write) {
  switch (win32_error) {
  case ERROR_WRITE_PROTECT:
    return write_protect_violation;
  case ERROR_NOT_READY:
    return drive_not_ready;
  case ERROR_SECTOR_NOT_FOUND:
    return sector_not_found;
  case ERROR_READ_FAULT:
  case ERROR_WRITE_FAULT:
    return write ? write_fault : read_fault;
  default:
    return general_failure;
  }
}

// One absolute disk request as the registers (and maybe the packet) give it.
struct disk_request {
  BYTE drive;
  DWORD first_sector;
  DWORD sector_count;
  void* buffer;
  bool large_form;
};

bool decode(const DIOC_REGISTERS& regs, disk_request* out) {
  out->drive = regs.reg_EAX & 0xFF;
  out->large_form = (regs.reg_ECX & 0xFFFF) == 0xFFFF;
  DWORD buffer_address = regs.reg_EBX;
  if (out->large_form) {
    const DISKIO* packet =
        static_cast<const DISKIO*>(resolve_low_memory(regs.reg_EBX, sizeof(DISKIO)));
    if (packet == nullptr)
      return false;
    out->first_sector = packet->dwStartSector;
    out->sector_count = packet->wSectors;
    buffer_address = packet->dwBuffer;
  } else {
    out->first_sector = regs.reg_EDX & 0xFFFF;
    out->sector_count = regs.reg_ECX & 0xFFFF;
  }
  out->buffer = resolve_low_memory(buffer_address, out->sector_count * sector_bytes);
  return out->buffer != nullptr;
}

// Carries out the request; false with the DOS error.
bool absolute_disk(const disk_request& request, bool write, dos_error* error) {
  const machine& m = machine::current();
  if (request.drive >= 26 ||
      m.drive_at(static_cast<char>('A' + request.drive)).kind != drive_kind::floppy) {
    *error = unknown_unit;
    return false;
  }
  DWORD code = ERROR_SUCCESS;
  std::shared_ptr<volume> drive = m.mount(static_cast<char>('A' + request.drive), &code);
  std::unique_ptr<volume_file> device;
  if (drive != nullptr)
    code = drive->open_device(write, &device);
  int64_t size = 0;
  if (code == ERROR_SUCCESS)
    code = device->size(&size);
  if (code != ERROR_SUCCESS) {
    *error = dos_error_of(code, write);
    return false;
  }
  int64_t sectors = size / sector_bytes;
  if (!request.large_form && sectors > largest_small_volume) {
    *error = unknown_media;
    return false;
  }
  if (int64_t(request.first_sector) + request.sector_count > sectors) {
    *error = sector_not_found;
    return false;
  }
  int64_t offset = int64_t(request.first_sector) * sector_bytes;
  uint32_t length = request.sector_count * sector_bytes, done = 0;
  code = write ? device->write_at(offset, request.buffer, length, &done)
               : device->read_at(offset, request.buffer, length, &done);
  if (code == ERROR_SUCCESS && done != length)
    code = ERROR_SECTOR_NOT_FOUND;
  if (code != ERROR_SUCCESS) {
    *error = dos_error_of(code, write);
    return false;
  }
  return true;
}

class vwin32_device : public io_control_device {
public:
  BOOL io_control(DWORD code, void* in, DWORD in_size, void* out, DWORD out_size,
                  DWORD* returned) override {
    if (code != VWIN32_DIOC_DOS_INT25 && code != VWIN32_DIOC_DOS_INT26)
      return fail(ERROR_NOT_SUPPORTED);
    if (in == nullptr || in_size < sizeof(DIOC_REGISTERS))
      return fail(ERROR_INVALID_PARAMETER);
    DIOC_REGISTERS regs;
    memcpy(&regs, in, sizeof regs);
    disk_request request;
    // An address outside low memory would be a wild pointer here.
    if (!decode(regs, &request))
      return fail(ERROR_INVALID_PARAMETER);
    dos_error error{};
    if (absolute_disk(request, code == VWIN32_DIOC_DOS_INT26, &error)) {
      regs.reg_Flags &= ~DWORD(DIOC_CARRY_FLAG);
    } else {
      regs.reg_Flags |= DIOC_CARRY_FLAG;
      regs.reg_EAX = (regs.reg_EAX & 0xFFFF0000u) | (DWORD(error.bios) << 8) | error.dos;
    }
    if (out != nullptr && out_size >= sizeof regs) {
      memcpy(out, &regs, sizeof regs);
      if (returned != nullptr)
        *returned = sizeof regs;
    }
    return TRUE;
  }
};

} // namespace

std::unique_ptr<kernel_object> open_vwin32_device(DWORD* error) {
  if (!machine::current().config().family_9x) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  *error = ERROR_SUCCESS;
  return std::make_unique<vwin32_device>();
}

} // namespace platform
