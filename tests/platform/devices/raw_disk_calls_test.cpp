// Raw diskette sectors through the Windows calls: the volume device on the
// NT family, VWIN32's DOS absolute disk services on the 9x family.
#include "floppy_tools.h"
#include "temporary_machine.h"

#include "platform/volumes/volume.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

using namespace floppy_tools;

namespace {

// Each test builds a machine of its own in a fresh prefix; use picks the family whose Windows
// calls are exercised, and a.img is the host image the assertions compare sectors against.
class raw_disk_calls_test : public ::testing::Test {
protected:
  void use(const char* family) { make_diskette_machine(prefix, family, 720); }

  temporary_prefix prefix;
};

// -- NT: "\\.\A:" -------------------------------------------------------------

TEST_F(raw_disk_calls_test, volume_device_reads_and_writes_sectors) {
  use("nt");
  // The handle is opened for both reading and writing, so the same handle serves the read of
  // sector 0 and the later write.
  HANDLE device =
      CreateFileA("\\\\.\\A:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  std::string sector(512, '\0');
  DWORD moved = 0;
  ASSERT_TRUE(ReadFile(device, sector.data(), 512, &moved, nullptr));
  EXPECT_EQ(moved, 512u);
  // Sector 0 read through the device must equal the first 512 bytes of the host image, so device
  // offsets map one to one onto image offsets.
  EXPECT_EQ(sector, read_host_file(prefix.host("a.img")).substr(0, 512));

  std::string two = pattern(1024, 1);
  // SetFilePointer returns the new position: 100 * 512 = 51200, the start of sector 100.
  EXPECT_EQ(SetFilePointer(device, 100 * 512, nullptr, FILE_BEGIN), 100u * 512);
  ASSERT_TRUE(WriteFile(device, two.data(), 1024, &moved, nullptr));
  // The two sectors are in the image at byte 51200 as soon as WriteFile returns, before any close.
  EXPECT_EQ(read_host_file(prefix.host("a.img")).substr(100 * 512, 1024), two);
  // A length of 100 is not a whole sector, so the write is refused with ERROR_INVALID_PARAMETER
  // rather than done in part.
  EXPECT_FALSE(WriteFile(device, two.data(), 100, &moved, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseHandle(device));

  // Directories have no sectors; VWIN32 is not there.
  EXPECT_EQ(CreateFileA("\\\\.\\C:", GENERIC_READ, 3, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  // On the NT family the VWIN32 name does not open, and GetLastError reports ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(CreateFileA("\\\\.\\vwin32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// B: has no image yet, but opening its volume device still succeeds; only transfers report
// ERROR_NOT_READY. The drive is therefore checked at each call, not at open.
TEST_F(raw_disk_calls_test, volume_device_opens_without_diskette) {
  use("nt");
  HANDLE device = CreateFileA("\\\\.\\B:", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  char sector[512] = {};
  DWORD moved = 0;
  EXPECT_FALSE(WriteFile(device, sector, 512, &moved, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
  // The diskette goes in: the same handle reaches it.
  ASSERT_EQ(platform::format_floppy_image(prefix.host("b.img"), 1440), 0u);
  EXPECT_TRUE(WriteFile(device, sector, 512, &moved, nullptr));
  CloseHandle(device);

  // E: refuses the write with ERROR_WRITE_PROTECT, although the open asked for GENERIC_WRITE and
  // succeeded.
  device = CreateFileA("\\\\.\\E:", GENERIC_WRITE, 3, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(device, sector, 512, &moved, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_WRITE_PROTECT));
  CloseHandle(device);
}

// -- 9x: VWIN32 -----------------------------------------------------------------

struct dos_call {
  // ran is the DeviceIoControl result and last_error the GetLastError taken right after it. regs
  // come back as the service left them: a set carry bit means the service failed, and the low byte
  // of EAX then holds its error code.
  BOOL ran = FALSE;
  DWORD last_error = 0;
  DIOC_REGISTERS regs = {};
  bool carry() const { return regs.reg_Flags & DIOC_CARRY_FLAG; }
  BYTE dos_error() const { return regs.reg_EAX & 0xFF; }
};

// Opens VWIN32 on a 9x-family machine and takes 4096 bytes of low memory. The first 512 bytes hold
// the packet of packet_call, and the 3584 bytes from byte 512 on are the sector buffer, room for
// seven sectors.
class vwin32_test : public raw_disk_calls_test {
protected:
  void SetUp() override {
    use("9x");
    device = CreateFileA("\\\\.\\vwin32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    low = static_cast<char*>(platform::AllocateLowMemory(4096));
    ASSERT_NE(low, nullptr);
  }
  void TearDown() override {
    platform::FreeLowMemory(low);
    CloseHandle(device);
  }

  // The first form: registers only.
  dos_call call(DWORD code, BYTE drive, DWORD first, DWORD count, DWORD buffer) {
    // In the register form EAX carries the drive, ECX the sector count, EDX the first sector and
    // EBX the buffer's low-memory address. Drive 0 reads a.img.
    dos_call c;
    c.regs.reg_EAX = drive;
    c.regs.reg_ECX = count;
    c.regs.reg_EDX = first;
    c.regs.reg_EBX = buffer;
    return run(code, c);
  }

  // The large-volume form: a packet at the start of low memory.
  dos_call packet_call(DWORD code, BYTE drive, DWORD first, WORD count) {
    // The packet is rewritten at the start of low memory on every call. ECX of 0xFFFFFFFF selects
    // this form, and EBX then points to the packet rather than to the data.
    DISKIO* packet = reinterpret_cast<DISKIO*>(low);
    packet->dwStartSector = first;
    packet->wSectors = count;
    packet->dwBuffer = platform::LowMemoryAddress(sectors());
    dos_call c;
    c.regs.reg_EAX = drive;
    c.regs.reg_ECX = 0xFFFFFFFFu;
    c.regs.reg_EBX = platform::LowMemoryAddress(packet);
    return run(code, c);
  }

  dos_call run(DWORD code, dos_call c) {
    // Carry is set before the call, so a service that returns without clearing it reads as a
    // failure.
    c.regs.reg_Flags = DIOC_CARRY_FLAG;
    DWORD returned = 0;
    c.ran = DeviceIoControl(device, code, &c.regs, sizeof c.regs, &c.regs, sizeof c.regs, &returned,
                            nullptr);
    // Taken at once, before any assertion can make calls that change it.
    c.last_error = GetLastError();
    if (c.ran) {
      EXPECT_EQ(returned, sizeof c.regs);
    }
    return c;
  }

  // Sector data starts 512 bytes in, after the packet slot, so a packet never overlaps the data it
  // points to.
  char* sectors() { return low + 512; }
  DWORD sectors_address() { return platform::LowMemoryAddress(sectors()); }

  HANDLE device = INVALID_HANDLE_VALUE;
  char* low = nullptr;
};

TEST_F(vwin32_test, both_forms_read_and_write) {
  dos_call read = call(VWIN32_DIOC_DOS_INT25, 0, 0, 1, sectors_address());
  ASSERT_TRUE(read.ran);
  EXPECT_FALSE(read.carry());
  EXPECT_EQ(std::string(sectors(), 512), read_host_file(prefix.host("a.img")).substr(0, 512));

  std::string data = pattern(1024, 2);
  std::copy(data.begin(), data.end(), sectors());
  // Two sectors from 2878 end just before sector 2880, which the failure table reads as past the
  // end. The comparison from byte 2878 * 512 to the image's end matches exactly these 1024 bytes.
  dos_call write = packet_call(VWIN32_DIOC_DOS_INT26, 0, 2878, 2);
  ASSERT_TRUE(write.ran);
  EXPECT_FALSE(write.carry());
  EXPECT_EQ(read_host_file(prefix.host("a.img")).substr(2878 * 512), data);
}

TEST_F(vwin32_test, failures_come_back_as_dos_errors) {
  struct failure {
    const char* what;
    DWORD code;
    BYTE drive;
    DWORD first;
    BYTE dos_error;
  };
  // Each case moves one sector with the register form. DeviceIoControl itself succeeds, and the
  // failure shows only as carry plus the listed error byte. Drives 1 and 4 fail like the B: and E:
  // of the NT tests.
  const failure failures[] = {
      {"no diskette, read", VWIN32_DIOC_DOS_INT25, 1, 0, 0x02},
      {"no diskette, write", VWIN32_DIOC_DOS_INT26, 1, 0, 0x02},
      {"write protected", VWIN32_DIOC_DOS_INT26, 4, 0, 0x00},
      {"past the end", VWIN32_DIOC_DOS_INT25, 0, 2880, 0x08},
      {"directory drive", VWIN32_DIOC_DOS_INT25, 2, 0, 0x01},
      {"no such drive", VWIN32_DIOC_DOS_INT25, 25, 0, 0x01},
  };
  for (const failure& f : failures) {
    SCOPED_TRACE(f.what);
    dos_call c = call(f.code, f.drive, f.first, 1, sectors_address());
    ASSERT_TRUE(c.ran);
    EXPECT_TRUE(c.carry());
    EXPECT_EQ(c.dos_error(), f.dos_error);
  }
  // A protected diskette still reads.
  dos_call read = call(VWIN32_DIOC_DOS_INT25, 4, 0, 1, sectors_address());
  // Protection refuses only writes: drive 4 still reads sector 0 without carry.
  EXPECT_FALSE(read.carry());
}

TEST_F(vwin32_test, large_volume_needs_the_packet) {
  // A 65536 kB FAT16 image holds 131072 sectors. The register form is refused on it even for
  // sector 0, while the packet form reads sector 131071, the last one.
  make_image("mkfs.fat", prefix.host("f.img"), 65536, "-F 16");
  dos_call small = call(VWIN32_DIOC_DOS_INT25, 5, 0, 1, sectors_address());
  ASSERT_TRUE(small.ran);
  EXPECT_TRUE(small.carry());
  EXPECT_EQ(small.dos_error(), 0x07);
  dos_call large = packet_call(VWIN32_DIOC_DOS_INT25, 5, 131071, 1);
  EXPECT_FALSE(large.carry());
  EXPECT_EQ(std::string(sectors(), 512), read_host_file(prefix.host("f.img")).substr(131071 * 512));
}

TEST_F(vwin32_test, addresses_outside_low_memory_are_refused) {
  std::string host_buffer(512, '\0');
  // Keeping only the low 32 bits of a host pointer gives an address outside the low-memory block,
  // so the service refuses to run.
  DWORD truncated = static_cast<DWORD>(reinterpret_cast<uintptr_t>(host_buffer.data()));
  dos_call c = call(VWIN32_DIOC_DOS_INT25, 0, 0, 1, truncated);
  EXPECT_FALSE(c.ran);
  EXPECT_EQ(c.last_error, DWORD(ERROR_INVALID_PARAMETER));
  // A buffer that runs past the end of its block.
  c = call(VWIN32_DIOC_DOS_INT25, 0, 0, 8, sectors_address());
  EXPECT_FALSE(c.ran);

  // Control code 5 is not a service this device offers.
  c = call(5, 0, 0, 1, sectors_address());
  EXPECT_FALSE(c.ran);
  EXPECT_EQ(c.last_error, DWORD(ERROR_NOT_SUPPORTED));
  DIOC_REGISTERS regs = {};
  DWORD returned = 0;
  // An input length of 10 is shorter than DIOC_REGISTERS, so the call is refused.
  EXPECT_FALSE(DeviceIoControl(device, VWIN32_DIOC_DOS_INT25, &regs, 10, &regs, sizeof regs,
                               &returned, nullptr));
  // A handle value that was never opened fails with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(DeviceIoControl(reinterpret_cast<HANDLE>(0x7777), VWIN32_DIOC_DOS_INT25, &regs,
                               sizeof regs, &regs, sizeof regs, &returned, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

} // namespace
