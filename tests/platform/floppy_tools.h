// Diskette images made and judged by tools nobody here wrote: mkfs.fat,
// mformat, mcopy, mtype, mdir and fsck.fat.
#ifndef TESTS_PLATFORM_FLOPPY_TOOLS_H
#define TESTS_PLATFORM_FLOPPY_TOOLS_H

#include "shell_command.h"
#include "temporary_machine.h"

#include "platform/volumes/volume.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace floppy_tools {

// Where mkfs.fat puts the FATs, the root directory and the data of a 1440 KB
// diskette.
constexpr size_t fat_offset = 512;
constexpr size_t fat_copy_bytes = 9 * 512;
constexpr size_t root_offset = 19 * 512;
constexpr size_t data_offset = 33 * 512;

// The command's exit status and its output, standard error included.
command_result run(const std::string& command);

// A fresh image of kilobytes made by "mkfs.fat", "mformat" or "layer" (our
// own formatter); extra options go to the tool.
void make_image(const std::string& tool, const std::string& path, uint32_t kilobytes,
                const std::string& options = "");

// fsck.fat -n: empty when the file system needs no repair, else its report.
std::string fsck_problems(const std::string& image);

// fsck.fat's findings without its version and summary lines, for disks it
// finds fault with before anything was written.
std::string fsck_findings(const std::string& image);

// A line of fsck_findings that a process stopped in flight may leave: a
// chain longer than its file's size, clusters no file owns, FAT copies that
// differ, and fsck.fat's words around them; files_in_flight are the paths
// ("/DIR/NAME.EXT", any letter case) whose findings those may be.
bool benign_after_a_stop(const std::string& line, const std::vector<std::string>& files_in_flight);

// Equal byte strings; on a difference tells where, not the whole content.
::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected);

// The whole content of a file on the image, through mcopy.
std::string read_with_mtools(const std::string& image, const std::string& name);
void write_with_mtools(const std::string& image, const std::string& name,
                       const std::string& content);
// Names below a directory of the image as mdir -b gives them ("KELVANE.SYS",
// "Long File Name.txt"), without the directory.
std::vector<std::string> list_with_mtools(const std::string& image,
                                          const std::string& directory = "");

// Deterministic bytes that differ from file to file.
std::string pattern(size_t length, uint32_t seed);

// Little-endian fields of a disk held as bytes.
void put16(std::string& bytes, size_t at, uint32_t value);
uint32_t get16(const std::string& bytes, size_t at);

// The directory slots of a long name for the 8.3 entry entry32, last part
// first as they stand on the disk.
std::string long_name_slots(const std::u16string& name, const std::string& entry32);

std::string read_host_file(const std::string& path);
void write_host_file(const std::string& path, const std::string& content);

// The drives of the raw disk tests: diskettes in A, B, E and F, and a fixed
// drive C in "drive_c".
extern const char diskette_drives[];

// Their machine, made current for family: A holds a blank 1440 KB diskette,
// B none, E a write-protected diskette of protected_kilobytes, and F is left
// for a test to put a disk of its own in.
void make_diskette_machine(const temporary_prefix& prefix, const std::string& family,
                           uint32_t protected_kilobytes);

// The FAT volume on an image, expected to open.
std::shared_ptr<platform::volume> mount_image(const std::string& image);

// Creates path on the volume and writes content whole; the error.
DWORD put(platform::volume& v, const std::string& path, const std::string& content);

} // namespace floppy_tools

#endif
