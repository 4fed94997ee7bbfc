#include "builder/removable_disk.h"

#include "platform/win32.h"

#include <cstring>
#include <new>

namespace {

// Opened by the first disk made on the 9x family; the system closes it at exit.
HANDLE vwin32_handle = INVALID_HANDLE_VALUE;

bool win9x_family() {
  return (GetVersion() & 0x80000000u) != 0;
}

// What a failed transfer leaves when nothing more specific is known.
uint8_t transfer_failure(bool write) {
  return write ? write_failed : read_failed;
}

// Memory whose 32-bit address VWIN32 can take: the packet, then the sectors.
class dioc_buffer {
public:
  explicit dioc_buffer(uint32_t sector_count)
      : block(static_cast<char*>(
            platform::AllocateLowMemory(packet_room + sector_count * sector_size))) {}
  ~dioc_buffer() { platform::FreeLowMemory(block); }
  dioc_buffer(const dioc_buffer&) = delete;
  dioc_buffer& operator=(const dioc_buffer&) = delete;

  bool ok() const { return block != nullptr; }
  DISKIO* packet() { return reinterpret_cast<DISKIO*>(block); }
  char* sectors() { return block + packet_room; }

private:
  static constexpr uint32_t packet_room = 16;
  char* block;
};

// One call of interrupt 25h or 26h; true when it ran (ran: DeviceIoControl
// itself succeeded) and left the carry clear.
bool dos_absolute_disk(bool write, DIOC_REGISTERS* regs, bool* ran) {
  DWORD returned = 0;
  regs->reg_Flags = DIOC_CARRY_FLAG; // a call that never ran must not look successful
  DWORD code = write ? VWIN32_DIOC_DOS_INT26 : VWIN32_DIOC_DOS_INT25;
  *ran = DeviceIoControl(vwin32_handle, code, regs, sizeof *regs, regs, sizeof *regs, &returned,
                         nullptr) != FALSE;
  return *ran && !(regs->reg_Flags & DIOC_CARRY_FLAG);
}

} // namespace

removable_disk::removable_disk(const char* path) {
  size_t length = strlen(path) + 1;
  device_path.reset(new (std::nothrow) char[length]);
  if (!device_path) {
    error = out_of_memory;
    return;
  }
  memcpy(device_path.get(), path, length);
  if (win9x_family() && vwin32_handle == INVALID_HANDLE_VALUE)
    vwin32_handle =
        CreateFileA("\\\\.\\vwin32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

bool removable_disk::transfer(int operation, uint32_t first_sector, void* buffer,
                              uint32_t sector_count) {
  if (error != file_ok || (operation != read_sectors && operation != write_sectors))
    return false;
  bool write = operation == write_sectors;
  if (win9x_family())
    transfer_9x(write, first_sector, buffer, sector_count);
  else
    transfer_nt(write, first_sector, buffer, sector_count);
  return error == file_ok;
}

void removable_disk::transfer_9x(bool write, uint32_t first_sector, void* buffer,
                                 uint32_t sector_count) {
  if (vwin32_handle == INVALID_HANDLE_VALUE) {
    error = transfer_failure(write);
    return;
  }
  dioc_buffer low(sector_count);
  if (!low.ok()) {
    error = out_of_memory;
    return;
  }
  uint32_t length = sector_count * sector_size;
  if (write)
    memcpy(low.sectors(), buffer, length);
  DWORD drive = static_cast<DWORD>(device_path[0] - 'A');

  DIOC_REGISTERS regs = {};
  regs.reg_EAX = drive;
  regs.reg_ECX = sector_count;
  regs.reg_EDX = first_sector;
  regs.reg_EBX = platform::LowMemoryAddress(low.sectors());
  bool ran = false;
  bool done = dos_absolute_disk(write, &regs, &ran);
  if (!done) {
    // The large-volume form: the request in a packet.
    low.packet()->dwStartSector = first_sector;
    low.packet()->wSectors = static_cast<WORD>(sector_count);
    low.packet()->dwBuffer = platform::LowMemoryAddress(low.sectors());
    regs = {};
    regs.reg_EAX = drive;
    regs.reg_ECX = 0xFFFFFFFFu;
    regs.reg_EBX = platform::LowMemoryAddress(low.packet());
    regs.reg_EDX = first_sector;
    done = dos_absolute_disk(write, &regs, &ran);
  }
  if (done) {
    if (!write)
      memcpy(buffer, low.sectors(), length);
    return;
  }
  error = transfer_failure(write);
  if (!ran)
    return;
  switch (regs.reg_EAX & 0xFF) {
  case 0x02: // drive not ready
    error = not_ready;
    break;
  case 0x00: // write-protect violation; on a read, a device the user may not touch
    error = write_protected;
    break;
  }
}

void removable_disk::transfer_nt(bool write, uint32_t first_sector, void* buffer,
                                 uint32_t sector_count) {
  char name[] = "\\\\.\\?:";
  name[4] = device_path[0];
  HANDLE device =
      CreateFileA(name, write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    error = transfer_failure(write);
    return;
  }
  int64_t offset = int64_t(first_sector) * sector_size;
  LONG high = static_cast<LONG>(offset >> 32);
  SetFilePointer(device, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
  DWORD length = sector_count * sector_size, moved = 0;
  BOOL ok = write ? WriteFile(device, buffer, length, &moved, nullptr)
                  : ReadFile(device, buffer, length, &moved, nullptr);
  if (!ok) {
    DWORD last = GetLastError();
    if (last == ERROR_NOT_READY)
      error = not_ready;
    else if (last == ERROR_WRITE_PROTECT) // on a read, a device the user may not touch
      error = write_protected;
    else
      error = transfer_failure(write);
  }
  CloseHandle(device);
}

uint8_t read_boot_sector(const char* path, void* buffer) {
  removable_disk disk(path);
  disk.transfer(read_sectors, 0, buffer, 1);
  uint8_t code = disk.error;
  disk.error = file_ok;
  return code;
}

uint8_t write_boot_sector(const char* path, const void* buffer) {
  removable_disk disk(path);
  disk.transfer(write_sectors, 0, const_cast<void*>(buffer), 1);
  uint8_t code = disk.error;
  disk.error = file_ok;
  return code;
}
