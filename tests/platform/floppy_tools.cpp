/*
 * Helpers that make and inspect FAT diskette images for the floppy tests. Images come from the
 * program's own formatter, mformat or mkfs.fat. They are checked and read back through fsck.fat
 * and the mtools commands, run in a shell with stderr merged into the captured output. Files pass
 * between an image and the host through sibling files named after the image plus ".read" or
 * ".write", each removed after its copy. pattern gives repeatable content per seed, put16, get16
 * and long_name_slots build raw directory bytes, and make_diskette_machine and mount_image set up
 * a whole machine or a single volume.
 */
#include "floppy_tools.h"

#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace floppy_tools {

command_result run(const std::string& command) {
  // Merging stderr into the output lets failure messages and fsck_problems show what the tool
  // printed.
  return run_command(command + " 2>&1");
}

// "layer" uses the program's own formatter; "mformat" takes the options when given, else "-f" with
// the size; any other tool name runs mkfs.fat with the options and the size in kilobytes. The old
// file is removed first so that -C, which creates the image file, starts from nothing.
void make_image(const std::string& tool, const std::string& path, uint32_t kilobytes,
                const std::string& options) {
  std::remove(path.c_str());
  if (tool == "layer") {
    ASSERT_EQ(platform::format_floppy_image(path, kilobytes), 0u);
    return;
  }
  std::string command =
      tool == "mformat"
          ? "mformat -C " + (options.empty() ? "-f " + std::to_string(kilobytes) : options) +
                " -i " + shell_quoted(path) + " ::"
          : "mkfs.fat -C " + options + " " + shell_quoted(path) + " " + std::to_string(kilobytes);
  command_result made = run(command);
  ASSERT_EQ(made.status, 0) << command << "\n" << made.output;
}

std::string fsck_problems(const std::string& image) {
  // -n keeps fsck.fat from changing the image; the result is empty on exit status 0 and otherwise
  // the whole output.
  command_result checked = run("fsck.fat -n " + shell_quoted(image));
  return checked.status == 0 ? std::string() : checked.output;
}

std::string fsck_findings(const std::string& image) {
  // Unlike fsck_problems the exit status is ignored, and lines starting with "fsck.fat " or with
  // the image path are dropped, leaving only the findings.
  std::istringstream lines(run("fsck.fat -n " + shell_quoted(image)).output);
  std::string line, findings;
  while (std::getline(lines, line))
    if (line.rfind("fsck.fat ", 0) != 0 && line.rfind(image + ":", 0) != 0)
      findings += line + "\n";
  return findings;
}

bool benign_after_a_stop(const std::string& line, const std::vector<std::string>& files_in_flight) {
  // A line is benign if it holds one of these phrases, names a file that was being written
  // (compared in upper case on both sides), or is empty.
  static const char* const benign[] = {
      "FATs differ",        "Using first FAT", "File size is",   "cluster chain length",
      "Truncating file",    "Reclaimed",       "unused cluster", "lost cluster",
      "Leaving filesystem", "Perform changes", "Free cluster",   "Fix?",
      "Auto-correcting",
  };
  for (const char* phrase : benign)
    if (line.find(phrase) != std::string::npos)
      return true;
  std::string upper = line;
  for (char& c : upper)
    c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // path is copied by value, so upper-casing it leaves the caller's list alone.
  for (std::string path : files_in_flight) {
    for (char& c : path)
      c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (upper.find(path) != std::string::npos)
      return true;
  }
  return line.empty();
}

::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
  if (actual == expected)
    return ::testing::AssertionSuccess();
  // Reports sizes and the first differing offset rather than the bytes: "abc" against "abd" gives
  // "3 bytes where 3 were expected, first difference at 2"; if one is a prefix of the other, the
  // offset is the shorter length.
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
    ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected, first difference at " << at;
}

std::string read_with_mtools(const std::string& image, const std::string& name) {
  std::string copy = image + ".read";
  // -n and -o let mcopy overwrite a leftover copy without asking.
  command_result copied = run("mcopy -n -o -i " + shell_quoted(image) + " " +
                              shell_quoted("::" + name) + " " + shell_quoted(copy));
  EXPECT_EQ(copied.status, 0) << copied.output;
  std::string content = read_host_file(copy);
  std::remove(copy.c_str());
  return content;
}

void write_with_mtools(const std::string& image, const std::string& name,
                       const std::string& content) {
  std::string source = image + ".write";
  write_host_file(source, content);
  command_result copied = run("mcopy -o -i " + shell_quoted(image) + " " + shell_quoted(source) +
                              " " + shell_quoted("::" + name));
  // The temporary source is removed before the ASSERT, which returns on failure and would
  // otherwise leave it behind.
  std::remove(source.c_str());
  ASSERT_EQ(copied.status, 0) << copied.output;
}

std::vector<std::string> list_with_mtools(const std::string& image, const std::string& directory) {
  // mdir -b prints bare paths; only lines under the directory are kept and the prefix is cut off:
  // with directory "SUB" the prefix is "::/SUB/", so "::/SUB/A.TXT" gives "A.TXT", and "::/SUB/X/"
  // gives "X".
  command_result listed =
      run("mdir -b -i " + shell_quoted(image) + " " + shell_quoted("::" + directory));
  EXPECT_EQ(listed.status, 0) << listed.output;
  std::vector<std::string> names;
  std::istringstream lines(listed.output);
  std::string line;
  std::string prefix = "::/" + (directory.empty() ? "" : directory + "/");
  while (std::getline(lines, line))
    if (line.compare(0, prefix.size(), prefix) == 0) {
      std::string name = line.substr(prefix.size());
      if (!name.empty() && name.back() == '/')
        name.pop_back(); // mdir marks directories
      names.push_back(name);
    }
  return names;
}

std::string pattern(size_t length, uint32_t seed) {
  std::string bytes(length, '\0');
  // The same length and seed always give the same bytes; each byte is bits 16 to 23 of a linear
  // congruential state advanced once per byte, starting from a value derived from the seed.
  uint32_t state = seed * 2654435761u + 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

void put16(std::string& bytes, size_t at, uint32_t value) {
  // Little-endian: the low byte goes first.
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

uint32_t get16(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
}

std::string long_name_slots(const std::u16string& name, const std::string& entry32) {
  // Builds the long-name slots that go before the 32-byte short entry entry32: a checksum over its
  // first 11 bytes, 13 UTF-16 units per slot at fixed offsets, slots emitted last part first with
  // 0x40 on the first one emitted, 0x0F at byte 11 and the checksum at byte 13.
  static const int offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i)
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + static_cast<uint8_t>(entry32[i]));
  // A 20-unit name gives (20 + 12) / 13 = 2 parts: part 2 goes first with byte 0 = 0x42 and holds
  // units 13 to 19, a 0 unit, then 0xFFFF for the rest, and part 1 follows with byte 0 = 0x01. An
  // empty name gives 0 parts and no slots; a name of exactly 13 units gets no 0 unit.
  size_t parts = (name.size() + 12) / 13;
  std::string slots;
  for (size_t part = parts; part >= 1; --part) {
    std::string slot(32, '\0');
    slot[0] = static_cast<char>(part | (part == parts ? 0x40 : 0));
    slot[11] = 0x0F;
    slot[13] = static_cast<char>(sum);
    for (int i = 0; i < 13; ++i) {
      size_t at = (part - 1) * 13 + i;
      put16(slot, offsets[i], at < name.size() ? name[at] : at == name.size() ? 0 : 0xFFFF);
    }
    slots += slot;
  }
  return slots;
}

std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_host_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

const char diskette_drives[] = "A = floppy:a.img\n"
                               "B = floppy:b.img\n"
                               "C = fixed:drive_c\n"
                               "E = floppy:e.img\n"
                               "F = floppy:f.img\n";

// e.img gets the given size and is made read-only on the host, so drive E acts as a
// write-protected diskette; both images exist before the machine is made current.
void make_diskette_machine(const temporary_prefix& prefix, const std::string& family,
                           uint32_t protected_kilobytes) {
  prefix.make_directory("drive_c");
  ASSERT_EQ(platform::format_floppy_image(prefix.host("a.img"), 1440), 0u);
  ASSERT_EQ(platform::format_floppy_image(prefix.host("e.img"), protected_kilobytes), 0u);
  chmod(prefix.host("e.img").c_str(), 0444);
  platform::machine::make_current(prefix.load(machine_ini(diskette_drives, family)));
}

std::shared_ptr<platform::volume> mount_image(const std::string& image) {
  // error starts at 1, so the check fails unless open_floppy_volume sets it to 0.
  DWORD error = 1;
  std::shared_ptr<platform::volume> v = platform::open_floppy_volume(image, &error);
  EXPECT_EQ(error, 0u);
  return v;
}

// Creates or replaces the file and writes all of content at offset 0 in one call; empty content
// leaves an empty file without a write. Returns the first failing code, and the check demands a
// full write on success; the file closes when file leaves scope.
DWORD put(platform::volume& v, const std::string& path, const std::string& content) {
  std::unique_ptr<platform::volume_file> file;
  DWORD error = v.open(path, true, platform::open_disposition::create_always, &file);
  uint32_t done = 0;
  if (error == ERROR_SUCCESS && !content.empty())
    error = file->write_at(0, content.data(), static_cast<uint32_t>(content.size()), &done);
  EXPECT_TRUE(error != ERROR_SUCCESS || done == content.size());
  return error;
}

} // namespace floppy_tools
