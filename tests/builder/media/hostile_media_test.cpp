// --check --iso and --check --usb on what nobody built: the program's own CD
// image with its volume descriptors, path table, directory records, El Torito
// catalogue, boot image, ISOLINUX entry or MBR made to lie, and sticks that
// hold random bytes, a partition table without FAT, a FAT whose chain loops
// or volume headers that lie. Each ends in bounded time and output, with a
// verdict, and leaves the file or device as it was.
#include "floppy_tools.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"
#include "usb_stick_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using floppy_tools::read_host_file;
using floppy_tools::write_host_file;

constexpr size_t cd_sector = 2048;
constexpr size_t primary_descriptor = 16 * cd_sector;
constexpr size_t boot_record = 17 * cd_sector;
// A check that says more than this about one medium does not stop.
constexpr size_t most_output = 64 * 1024;
constexpr const char* time_limit = "120";
constexpr uint64_t stick_bytes = 8 * 1024 * 1024;

uint32_t le32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

void put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = char(value >> (8 * i));
}

// ISO 9660 keeps most numbers twice: little-endian, then big-endian.
void put_both32(std::string& bytes, size_t at, uint32_t value) {
  put32(bytes, at, value);
  for (int i = 0; i < 4; ++i)
    bytes[at + 4 + i] = char(value >> (8 * (3 - i)));
}

void put_both16(std::string& bytes, size_t at, uint32_t value) {
  floppy_tools::put16(bytes, at, value);
  bytes[at + 2] = char(value >> 8);
  bytes[at + 3] = char(value);
}

// Where the parts of the program's CD image lie, as its descriptors say.
struct cd_layout {
  explicit cd_layout(const std::string& iso) {
    path_table = size_t(le32(iso, primary_descriptor + 140)) * cd_sector;
    root = size_t(le32(iso, primary_descriptor + 156 + 2)) * cd_sector;
    catalogue = size_t(le32(iso, boot_record + 0x47)) * cd_sector;
    isolinux_entry = catalogue + 32;
    boot_entry = catalogue + 96;
    boot_image = size_t(le32(iso, boot_entry + 8)) * cd_sector;
    // The first subdirectory of the root, after "." and "..".
    for (size_t at = root; at < root + cd_sector && iso[at] != 0; at += uint8_t(iso[at]))
      if ((iso[at + 25] & 2) != 0 && uint8_t(iso[at + 32]) > 1) {
        subdirectory = at;
        break;
      }
  }
  size_t path_table = 0, root = 0, catalogue = 0, isolinux_entry = 0, boot_entry = 0,
         boot_image = 0, subdirectory = 0;
};

// A FAT12 diskette at offset start of disk: cluster 2's chain turned back on itself.
void loop_first_chain(std::string& disk, size_t start) {
  const size_t reserved = floppy_tools::get16(disk, start + 14);
  const size_t fats = uint8_t(disk[start + 16]);
  const size_t fat_sectors = floppy_tools::get16(disk, start + 22);
  for (size_t fat = 0; fat < fats; ++fat) {
    const size_t at = start + (reserved + fat * fat_sectors) * 512 + 3; // cluster 2, even
    disk[at] = 0x02;
    disk[at + 1] = char((uint8_t(disk[at + 1]) & 0xF0) | 0x00);
  }
}

struct outcome {
  int status = -1;
  std::string output; // standard output and error as they came
};

class hostile_media : public ::testing::Test {
protected:
  void SetUp() override {
    dir = empty_test_folder();
    make_recording_default_machine();
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // The check under a time limit, its output cut past the most it may say.
  // "volmobld: MEDIUM: why" on standard error names the medium too.
  outcome check(const std::string& option, const std::string& medium) {
    require_recording_machine();
    const std::string command =
        "cd " + shell_quoted(dir.string()) +
        " && env -u DISPLAY TMPDIR=" + shell_quoted(dir.string()) + " bash -c " +
        shell_quoted("timeout -k 5 " + std::string(time_limit) + " " + shell_quoted(VOLMOBLD_PATH) +
                     " --check " + option + " " + shell_quoted(medium) + " 2>&1 | head -c " +
                     std::to_string(most_output + 1) + " >out.txt; exit ${PIPESTATUS[0]}");
    outcome result;
    const int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = read_host_file(path("out.txt"));
    return result;
  }

  // Status 0 or 1 (want when not -1), output within bounds, and a line that
  // names the medium or the program with a reason.
  void expect_verdict(const outcome& got, const std::string& medium, int want) {
    EXPECT_NE(got.status, 124) << "no verdict in " << time_limit << " s";
    EXPECT_TRUE(got.status == 0 || got.status == 1) << got.status << "\n" << got.output;
    if (want >= 0) {
      EXPECT_EQ(got.status, want) << got.output;
    }
    EXPECT_LE(got.output.size(), most_output);
    EXPECT_TRUE(got.output.find(medium + ": ") != std::string::npos) << got.output;
  }

  // The program's own CD image, made once per test.
  std::string good_iso() {
    std::string iso = path("good.iso");
    if (!fs::exists(iso)) {
      const std::string command = "cd " + shell_quoted(dir.string()) +
                                  " && env -u DISPLAY TMPDIR=" + shell_quoted(dir.string()) + " " +
                                  shell_quoted(VOLMOBLD_PATH) +
                                  " --build --quiet --iso good.iso >/dev/null 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
    return read_host_file(iso);
  }

  fs::path dir;
};

struct iso_case {
  const char* name;
  int status; // -1: either verdict will do
  std::function<void(std::string&, const cd_layout&)> damage;
};

TEST_F(hostile_media, a_cd_image_that_lies_gets_a_verdict_and_stays_as_it_was) {
  const std::string good = good_iso();
  ASSERT_GT(good.size(), 20 * cd_sector);
  const cd_layout at(good);
  ASSERT_EQ(good.compare(boot_record + 7, 9, "EL TORITO"), 0);
  ASSERT_NE(at.subdirectory, 0u);
  const iso_case cases[] = {
      {"descriptor_magic", 1,
       [](std::string& b, const cd_layout&) { b.replace(primary_descriptor + 1, 5, "XXXXX"); }},
      {"volume_size_too_large", -1,
       [](std::string& b, const cd_layout&) {
         put_both32(b, primary_descriptor + 80, 0xFFFFFFFF);
       }},
      {"volume_size_zero", -1,
       [](std::string& b, const cd_layout&) { put_both32(b, primary_descriptor + 80, 0); }},
      {"block_size_zero", -1,
       [](std::string& b, const cd_layout&) { put_both16(b, primary_descriptor + 128, 0); }},
      {"block_size_one", -1,
       [](std::string& b, const cd_layout&) { put_both16(b, primary_descriptor + 128, 1); }},
      {"no_terminator", -1,
       [](std::string& b, const cd_layout&) {
         b.replace(18 * cd_sector, cd_sector, std::string(cd_sector, '\0'));
       }},
      {"path_table_past_the_end", -1,
       [](std::string& b, const cd_layout&) {
         put32(b, primary_descriptor + 140, 0x7FFFFFFF);
         put_both32(b, primary_descriptor + 132, 0xFFFFFFFF);
       }},
      {"path_table_garbage", -1,
       [](std::string& b, const cd_layout& l) {
         b.replace(l.path_table, cd_sector, std::string(cd_sector, '\xFF'));
       }},
      {"root_past_the_end", 1,
       [](std::string& b, const cd_layout&) {
         put_both32(b, primary_descriptor + 156 + 2, 0x7FFFFFF0);
       }},
      {"root_size_too_large", -1,
       [](std::string& b, const cd_layout&) {
         put_both32(b, primary_descriptor + 156 + 10, 0xFFFFF800);
       }},
      {"record_length_zero", -1, [](std::string& b, const cd_layout& l) { b[l.root] = 0; }},
      {"record_name_past_the_record", -1,
       [](std::string& b, const cd_layout& l) { b[l.subdirectory + 32] = char(0xFF); }},
      {"subdirectory_is_the_root", -1,
       [](std::string& b, const cd_layout& l) {
         put_both32(b, l.subdirectory + 2, uint32_t(l.root / cd_sector));
       }},
      {"subdirectory_past_the_end", -1,
       [](std::string& b, const cd_layout& l) { put_both32(b, l.subdirectory + 2, 0x7FFFFFF0); }},
      {"catalogue_past_the_end", 1,
       [](std::string& b, const cd_layout&) { put32(b, boot_record + 0x47, 0x7FFFFFFF); }},
      {"catalogue_is_the_descriptor", 1,
       [](std::string& b, const cd_layout&) { put32(b, boot_record + 0x47, 16); }},
      {"catalogue_checksum", -1,
       [](std::string& b, const cd_layout& l) { b[l.catalogue + 28] ^= 0x5A; }},
      {"catalogue_garbage", 1,
       [](std::string& b, const cd_layout& l) {
         b.replace(l.catalogue, cd_sector, floppy_tools::pattern(cd_sector, 7));
       }},
      {"boot_image_past_the_end", 1,
       [](std::string& b, const cd_layout& l) { put32(b, l.boot_entry + 8, 0x7FFFFFF0); }},
      {"boot_image_no_emulation", 1,
       [](std::string& b, const cd_layout& l) { b[l.boot_entry + 1] = 0; }},
      {"boot_image_hard_disk", 1,
       [](std::string& b, const cd_layout& l) { b[l.boot_entry + 1] = 4; }},
      {"boot_image_sector_count", -1,
       [](std::string& b, const cd_layout& l) {
         floppy_tools::put16(b, l.boot_entry + 6, 0xFFFF);
       }},
      {"boot_image_fat_loops", 1,
       [](std::string& b, const cd_layout& l) { loop_first_chain(b, l.boot_image); }},
      {"boot_image_no_sector_size", 1,
       [](std::string& b, const cd_layout& l) { floppy_tools::put16(b, l.boot_image + 11, 0); }},
      {"boot_image_random", 1,
       [](std::string& b, const cd_layout& l) {
         b.replace(l.boot_image, 1440 * 1024, floppy_tools::pattern(1440 * 1024, 11));
       }},
      {"isolinux_past_the_end", -1,
       [](std::string& b, const cd_layout& l) { put32(b, l.isolinux_entry + 8, 0x7FFFFFF0); }},
      {"isolinux_not_bootable", -1,
       [](std::string& b, const cd_layout& l) { b[l.isolinux_entry] = 0; }},
      {"mbr_code_gone", 1,
       [](std::string& b, const cd_layout&) { b.replace(0, 440, std::string(440, '\0')); }},
      {"mbr_partition_lies", -1,
       [](std::string& b, const cd_layout&) {
         put32(b, 446 + 8, 0xFFFFFFF0);
         put32(b, 446 + 12, 0xFFFFFFF0);
       }},
      {"cut_after_descriptors", 1,
       [](std::string& b, const cd_layout&) { b.resize(19 * cd_sector); }},
      {"cut_in_the_boot_image", 1,
       [](std::string& b, const cd_layout& l) { b.resize(l.boot_image + 100 * 1024); }},
      {"random_bytes", 1,
       [](std::string& b, const cd_layout&) { b = floppy_tools::pattern(b.size(), 3); }},
  };
  for (const iso_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = good;
    c.damage(damaged, at);
    const std::string iso = path(std::string(c.name) + ".iso");
    write_host_file(iso, damaged);
    expect_verdict(check("--iso", iso), iso, c.status);
    EXPECT_TRUE(read_host_file(iso) == damaged) << "the check wrote to the image";
    fs::remove(iso);
  }
}

struct stick_case {
  const char* name;
  int status;
  std::function<void(std::string& stick, const std::string& diskette)> make;
};

// The program's diskette (its CD image's boot image) at the start of the stick.
void diskette_at_start(std::string& stick, const std::string& diskette) {
  stick.replace(0, diskette.size(), diskette);
}

// The volume file's header, where the diskette holds the file.
size_t volume_header_at(const std::string& diskette, const std::string& volume) {
  return diskette.find(volume.substr(0, 4096));
}

TEST_F(hostile_media, a_stick_that_lies_gets_a_verdict_and_stays_as_it_was) {
  const std::string good = good_iso();
  ASSERT_GT(good.size(), 20 * cd_sector);
  const cd_layout at(good);
  const std::string diskette = good.substr(at.boot_image, 1440 * 1024);
  write_host_file(path("diskette.img"), diskette);
  const std::string volume = floppy_tools::read_with_mtools(path("diskette.img"), "volmo1.bin");
  ASSERT_GT(volume.size(), 28u);
  const size_t header = volume_header_at(diskette, volume);
  ASSERT_NE(header, std::string::npos);
  const auto header_lies = [header](size_t field, uint32_t value) {
    return [header, field, value](std::string& s, const std::string& d) {
      diskette_at_start(s, d);
      put32(s, header + field, value);
    };
  };
  const stick_case cases[] = {
      {"the_program_s_diskette", 0, diskette_at_start},
      {"random_bytes", 1,
       [](std::string& s, const std::string&) { s = floppy_tools::pattern(s.size(), 5); }},
      {"partition_table_without_fat", 1,
       [](std::string& s, const std::string&) {
         s[446] = char(0x80);
         s[446 + 4] = 0x0C;
         put32(s, 446 + 8, 2048);
         put32(s, 446 + 12, uint32_t(stick_bytes / 512 - 2048));
         s[510] = 0x55;
         s[511] = char(0xAA);
       }},
      {"fat_chain_loops", 1,
       [](std::string& s, const std::string& d) {
         diskette_at_start(s, d);
         loop_first_chain(s, 0);
       }},
      {"header_magic", 1, header_lies(0, 0x12345678)},
      {"header_number", 1, header_lies(8, 7)},
      {"header_number_zero", 1, header_lies(8, 0)},
      {"header_size_too_large", 1, header_lies(12, 0xFFFFFFFF)},
      {"header_total_too_large", 1, header_lies(20, 0xFFFFFFFF)},
      {"header_checksum", 1, header_lies(16, 0)},
  };
  for (const stick_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(stick_bytes, '\0');
    c.make(bytes, diskette);
    const std::string image = path("stick.img");
    write_host_file(image, bytes);
    {
      usb_stick_device stick(image, dir.string());
      if (stick.node().empty()) {
        GTEST_SKIP() << stick.why_not();
      }
      expect_verdict(check("--usb", stick.node()), stick.node(), c.status);
    }
    EXPECT_TRUE(read_host_file(image) == bytes) << "the check wrote to the stick";
  }
}

} // namespace
