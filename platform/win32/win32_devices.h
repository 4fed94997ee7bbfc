// DeviceIoControl and the VWIN32 device of the 9x family: DOS absolute disk
// read and write (interrupts 25h and 26h) on floppy drives.
#ifndef PLATFORM_WIN32_WIN32_DEVICES_H
#define PLATFORM_WIN32_WIN32_DEVICES_H

#include "platform/win32/win32_types.h"

#define VWIN32_DIOC_DOS_INT25 2
#define VWIN32_DIOC_DOS_INT26 3

// The register block handed to and returned by VWIN32, 28 bytes.
struct DIOC_REGISTERS {
  DWORD reg_EBX;
  DWORD reg_EDX;
  DWORD reg_ECX;
  DWORD reg_EAX;
  DWORD reg_EDI;
  DWORD reg_ESI;
  DWORD reg_Flags;
};

#define DIOC_CARRY_FLAG 0x0001

// The large-volume packet of interrupts 25h and 26h (reg_ECX = -1,
// reg_EBX = its address), 10 bytes.
#pragma pack(push, 1)
struct DISKIO {
  DWORD dwStartSector;
  WORD wSectors;
  DWORD dwBuffer;
};
#pragma pack(pop)

static_assert(sizeof(DIOC_REGISTERS) == 28, "DIOC register block");
static_assert(sizeof(DISKIO) == 10, "DOS disk packet");

BOOL WINAPI DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                            DWORD out_size, LPDWORD returned, LPOVERLAPPED overlapped);

namespace platform {

// Not Windows calls. The address fields of the register block and of the
// packet are 32 bits wide, as on 32-bit Windows; on a 64-bit host the
// memory they point at comes from here, below 4 GB, and VWIN32 accepts no
// address outside such a block. Null when no such memory can be had.
void* AllocateLowMemory(DWORD size);
void FreeLowMemory(void* block);
// The 32-bit address of a byte of low memory.
DWORD LowMemoryAddress(const void* at);

} // namespace platform

#endif
