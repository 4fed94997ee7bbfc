// The boot code as a PC runs it: diskettes and hard disks formatted by other
// tools, the boot code written through write_boot_sector, booted in QEMU. A
// test loader reports what the boot code handed over; a probe boot sector
// run on a copy of the same disk reports what the BIOS hands over, since the
// old vector 1Eh and DX at boot belong to the BIOS, not to the test.
#include "boot_disks.h"
#include "floppy_tools.h"
#include "qemu_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace boot_disks;
using namespace floppy_tools;

namespace {

const char non_system_text[] = "Non-system disk, press any key...";
constexpr uint8_t boot_file_marker = 1;
constexpr uint8_t decoy_marker = 2;

using boot_arguments = std::function<std::vector<std::string>(const std::string& disk)>;

class boot_code_test : public ::testing::Test {
protected:
  std::string image(const std::string& name) const { return prefix.host(name); }

  // Runs the probe on a disk of the same size whose sector 0 is the disk's
  // with the probe's code, booted the same way, so the BIOS sees the same
  // drive.
  bios_view probe(const std::string& disk, const boot_arguments& boot) {
    std::string copy = disk + ".probe";
    {
      std::ifstream in(disk, std::ios::binary);
      std::string sector(512, '\0');
      in.read(sector.data(), sector.size());
      std::ofstream(copy, std::ios::binary | std::ios::trunc) << sector;
    }
    std::filesystem::resize_file(copy, std::filesystem::file_size(disk));
    overlay_boot_code(copy, bios_probe_sector());
    qemu_machine pc(boot(copy), prefix.path());
    bios_view view;
    EXPECT_EQ(pc.wait_for_exit(), qemu_machine::guest_exit_status) << pc.diagnostics();
    EXPECT_TRUE(parse(pc.serial_output(), &view)) << pc.serial_output().size() << " bytes";
    std::filesystem::remove(copy);
    return view;
  }

  // Boots the disk to the test loader and checks everything handed over.
  void expect_loader_started(const std::string& volume, const std::vector<std::string>& boot,
                             const bios_view& bios, loader_view* report = nullptr) {
    qemu_machine pc(boot, prefix.path());
    ASSERT_EQ(pc.wait_for_exit(), qemu_machine::guest_exit_status)
        << pc.diagnostics() << pc.screen_text();
    loader_view loader;
    ASSERT_TRUE(parse(pc.serial_output(), &loader)) << pc.serial_output().size() << " bytes";
    if (report != nullptr)
      *report = loader;
    parameter_block bpb = read_parameter_block(volume);
    uint32_t data = bpb.first_data_sector();

    EXPECT_EQ(loader.marker, boot_file_marker) << "the first sector of KELVANE.SYS was loaded";
    EXPECT_EQ(loader.dl, bios.dx & 0xFF);
    EXPECT_EQ(loader.ss, 0);
    EXPECT_EQ(loader.sp, 0x7C00 - 12);
    EXPECT_EQ(loader.stack[0], first_cluster(volume, "KELVANE.SYS"));
    EXPECT_EQ(loader.stack[1], data >> 16);
    EXPECT_EQ(loader.stack[2], data & 0xFFFF);
    EXPECT_EQ(loader.stack[3], bios.vector_offset);
    EXPECT_EQ(loader.stack[4], bios.vector_segment);
    EXPECT_EQ(loader.stack[5], bios.dx);

    // Vector 1Eh points at the copy at 0000:7C00: the BIOS's table with the
    // head settle time and this disk's sectors per track.
    EXPECT_EQ(loader.vector_offset, 0x7C00);
    EXPECT_EQ(loader.vector_segment, 0);
    std::array<uint8_t, 11> patched = bios.table;
    patched[4] = static_cast<uint8_t>(bpb.sectors_per_track);
    patched[9] = 15;
    EXPECT_EQ(loader.table_copy, patched);
    EXPECT_EQ(loader.old_table, bios.table);
  }

  // Boots the disk to the message; vector 1Eh is the BIOS's own again.
  void expect_non_system(const std::vector<std::string>& boot, const bios_view& bios) {
    qemu_machine pc(boot, prefix.path());
    ASSERT_TRUE(pc.wait_for_screen(non_system_text)) << pc.screen_text() << pc.diagnostics();
    std::string vector = pc.memory(0x1E * 4, 4);
    ASSERT_EQ(vector.size(), 4u);
    EXPECT_EQ(static_cast<uint8_t>(vector[0]) | static_cast<uint8_t>(vector[1]) << 8,
              bios.vector_offset);
    EXPECT_EQ(static_cast<uint8_t>(vector[2]) | static_cast<uint8_t>(vector[3]) << 8,
              bios.vector_segment);
  }

  temporary_prefix prefix;
};

// ---------------------------------------------------------------- diskettes

struct diskette_case {
  const char* name;
  const char* tool;
  uint32_t kilobytes;
  const char* options;
  int decoys_before; // files in the root directory before KELVANE.SYS
};

const diskette_case diskettes[] = {
    {"mkfs_fat_720", "mkfs.fat", 720, "-F 12", 0},
    // A label of the boot file's name in slot 0, clusters of two sectors, one
    // FAT, four reserved sectors, the file in the second root sector.
    {"mkfs_fat_1440_label_and_odd_layout", "mkfs.fat", 1440,
     "-F 12 -s 2 -f 1 -R 4 -r 64 -n 'KELVANE SYS'", 20},
    {"mkfs_fat_2880", "mkfs.fat", 2880, "-F 12 -r 240", 3},
    {"mformat_720", "mformat", 720, "", 0},
    {"mformat_1440_clusters_of_4", "mformat", 1440, "-f 1440 -c 4 -r 2", 17},
    {"mformat_2880", "mformat", 2880, "", 40},
};

class boot_code_diskette : public boot_code_test,
                           public ::testing::WithParamInterface<diskette_case> {};

TEST_P(boot_code_diskette, starts_the_loader_with_the_contract) {
  const diskette_case& c = GetParam();
  std::string disk = image("a.img");
  make_image(c.tool, disk, c.kilobytes, c.options);
  install_boot_code(prefix, disk);
  for (int i = 0; i < c.decoys_before; ++i) {
    std::string number = std::to_string(100 + i);
    write_with_mtools(disk, "KELVA" + number + ".SYS", report_loader(decoy_marker));
  }
  write_with_mtools(disk, "KELVANE.SYS", report_loader(boot_file_marker));
  EXPECT_NE(read_host_file(disk).substr(3, 8), "KELVANE0") << "the diskette keeps its OEM name";

  bios_view bios = probe(disk, qemu_machine::floppy);
  expect_loader_started(disk, qemu_machine::floppy(disk), bios);
}

void PrintTo(const diskette_case& c, std::ostream* out) {
  *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(formats, boot_code_diskette, ::testing::ValuesIn(diskettes),
                         [](const auto& info) { return std::string(info.param.name); });

// ----------------------------------------------------------- no system here

// Puts the bytes of a directory entry's first cluster field of the first
// root directory entry named name.
void set_first_cluster(const std::string& disk, const std::string& name83, uint16_t cluster) {
  parameter_block bpb = read_parameter_block(disk);
  std::fstream file(disk, std::ios::binary | std::ios::in | std::ios::out);
  uint32_t root = (bpb.reserved_sectors + bpb.fat_count * bpb.sectors_per_fat) * 512u;
  for (uint32_t entry = 0; entry < bpb.root_entries; ++entry) {
    char raw[32];
    file.seekg(root + entry * 32);
    file.read(raw, 32);
    if (std::string(raw, 11) == name83) {
      char field[2] = {static_cast<char>(cluster & 0xFF), static_cast<char>(cluster >> 8)};
      file.seekp(root + entry * 32 + 26);
      file.write(field, 2);
      return;
    }
  }
  ADD_FAILURE() << name83 << " not in the root directory";
}

struct non_system_case {
  const char* name;
  void (*prepare)(const std::string& disk);
};

const non_system_case non_system_cases[] = {
    {"no_boot_file",
     [](const std::string& disk) { write_with_mtools(disk, "KELVANE.BAK", report_loader(1)); }},
    {"only_a_label_of_that_name",
     [](const std::string& disk) {
       ASSERT_EQ(run("mlabel -i " + shell_quoted(disk) + " '::KELVANE SYS'").status, 0);
     }},
    {"only_a_directory_of_that_name",
     [](const std::string& disk) {
       ASSERT_EQ(run("mmd -i " + shell_quoted(disk) + " ::KELVANE.SYS").status, 0);
     }},
    {"wrong_first_bytes",
     [](const std::string& disk) {
       std::string loader = report_loader(1);
       loader[1] = 0x14; // E8 14: some other program
       write_with_mtools(disk, "KELVANE.SYS", loader);
     }},
    {"empty_boot_file", // first cluster 0
     [](const std::string& disk) { write_with_mtools(disk, "KELVANE.SYS", ""); }},
    {"no_sectors_per_track", // rather than a division by zero
     [](const std::string& disk) {
       write_with_mtools(disk, "KELVANE.SYS", report_loader(1));
       std::fstream(disk, std::ios::binary | std::ios::in | std::ios::out)
           .seekp(24)
           .write("\0\0", 2);
     }},
    {"cluster_past_the_disk",
     [](const std::string& disk) {
       write_with_mtools(disk, "KELVANE.SYS", report_loader(1));
       set_first_cluster(disk, "KELVANE SYS", 4000);
     }},
};

class boot_code_non_system : public boot_code_test,
                             public ::testing::WithParamInterface<non_system_case> {};

TEST_P(boot_code_non_system, says_so_and_gives_the_bios_its_table_back) {
  std::string disk = image("a.img");
  make_image("mformat", disk, 1440);
  install_boot_code(prefix, disk);
  GetParam().prepare(disk);
  bios_view bios = probe(disk, qemu_machine::floppy);
  expect_non_system(qemu_machine::floppy(disk), bios);
}

void PrintTo(const non_system_case& c, std::ostream* out) {
  *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(disks, boot_code_non_system, ::testing::ValuesIn(non_system_cases),
                         [](const auto& info) { return std::string(info.param.name); });

size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++found;
  return found;
}

TEST_F(boot_code_test, a_key_restarts_after_the_message) {
  std::string disk = image("a.img");
  make_image("mkfs.fat", disk, 1440, "-F 12");
  install_boot_code(prefix, disk);
  qemu_machine pc(qemu_machine::floppy(disk), prefix.path());
  ASSERT_TRUE(pc.wait_for_screen(non_system_text)) << pc.screen_text() << pc.diagnostics();
  EXPECT_EQ(count(pc.screen_text(), non_system_text), 1u);
  pc.press_key("ret");
  // Interrupt 19h boots the same diskette again, to the same message.
  EXPECT_TRUE(pc.wait_for_screen(std::string(non_system_text) + "Booting from Floppy...\n" +
                                 non_system_text))
      << pc.screen_text();
}

// The BIOS copies teletype output to the serial port when told its port; the
// copy lags, so the bell may come before the last characters.
TEST_F(boot_code_test, the_message_rings_the_bell) {
  std::string disk = image("a.img");
  make_image("mformat", disk, 720);
  install_boot_code(prefix, disk);
  std::string port = prefix.host("sercon-port.bin");
  write_host_file(port, "\xF8\x03");
  auto boot = qemu_machine::floppy(disk);
  boot.insert(boot.end(), {"-fw_cfg", "name=etc/sercon-port,file=" + port});
  qemu_machine pc(boot, prefix.path());
  ASSERT_TRUE(pc.wait_for_screen(non_system_text)) << pc.screen_text() << pc.diagnostics();
  auto without_bell = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\a'), text.end());
    return text;
  };
  std::string copy = pc.serial_output();
  for (int tries = 0;
       tries < 100 && !(count(copy, "\a") > 0 && count(without_bell(copy), non_system_text) > 0);
       ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    copy = pc.serial_output();
  }
  size_t message = copy.find("Non-system");
  ASSERT_NE(message, std::string::npos) << copy;
  EXPECT_EQ(count(copy.substr(message), "\a"), 1u) << copy;
  EXPECT_EQ(without_bell(copy.substr(message)), non_system_text);
}

// ------------------------------------------------------------- hard disks

// A FAT16 volume on an IDE disk whose sector 0 is the volume's own boot
// sector (no partition table): its hidden sectors say where the volume
// starts. The BIOS geometry is set on the drive without translation.
struct hard_disk_case {
  const char* name;
  uint32_t volume_start;
  const char* geometry; // -device options: BIOS cylinders, heads, sectors
  int read_errors;      // injected on the boot file's first sector
  bool boots;
};

// 2 heads x 16 sectors: CHS reaches 1024 x 32 = 32768 sectors, so a volume
// at 40000 is readable only through the extended read. 16 x 63 against the
// volume's own 64 x 32 from mkfs.fat: CHS reads must take the BIOS geometry.
const char beyond_chs_geometry[] = ",cyls=1510,heads=2,secs=16,bios-chs-trans=none";
const char bios_geometry[] = ",cyls=9,heads=16,secs=63,bios-chs-trans=none";

const hard_disk_case hard_disks[] = {
    {"beyond_chs_reach_through_the_extended_read", 40000, beyond_chs_geometry, 0, true},
    {"within_chs_reach_with_the_bios_geometry", 63, bios_geometry, 0, true},
    {"four_failed_chs_reads_are_retried", 63, bios_geometry, 4, true},
    {"four_failed_extended_reads_are_retried", 40000, beyond_chs_geometry, 4, true},
    {"five_failed_reads_give_up", 40000, beyond_chs_geometry, 5, false},
};

// The smallest FAT16 volume with one-sector clusters.
constexpr uint32_t volume_sectors = 8192;

class boot_code_hard_disk : public boot_code_test,
                            public ::testing::WithParamInterface<hard_disk_case> {
protected:
  // The disk: the volume's sector 0, then the volume at volume_start.
  void make_disk(const std::string& volume, const std::string& disk) {
    uint32_t start = GetParam().volume_start;
    make_image("mkfs.fat", volume, volume_sectors / 2, "-F 16 -s 1 -h " + std::to_string(start));
    install_boot_code(prefix, volume);
    write_with_mtools(volume, "KELVANE.SYS", report_loader(boot_file_marker));
    std::string content = read_host_file(volume);
    std::ofstream out(disk, std::ios::binary);
    out.write(content.data(), 512);
    out.seekp(static_cast<std::streamoff>(start) * 512);
    out.write(content.data(), content.size());
    ASSERT_TRUE(out.good());
  }

  // The IDE disk; blkdebug fails the first `errors` reads of the sector,
  // one rule each.
  std::vector<std::string> boot_with_errors(const std::string& disk, uint32_t sector,
                                            int errors) const {
    std::string config = prefix.host("blkdebug.conf"), rules;
    for (int i = 0; i < errors; ++i)
      rules += "[inject-error]\nevent = \"read_aio\"\nerrno = \"5\"\nsector = \"" +
               std::to_string(sector) + "\"\nonce = \"on\"\n\n";
    write_host_file(config, rules);
    return qemu_machine::hard_disk("driver=raw,file.driver=blkdebug,file.config=" + config +
                                       ",file.image.driver=file,file.image.filename=" + disk,
                                   GetParam().geometry);
  }

  std::vector<std::string> boot(const std::string& disk) const {
    return qemu_machine::hard_disk("driver=raw,file=" + disk, GetParam().geometry);
  }
};

TEST_P(boot_code_hard_disk, boots) {
  const hard_disk_case& c = GetParam();
  std::string volume = image("volume.img"), disk = image("disk.img");
  make_disk(volume, disk);
  parameter_block bpb = read_parameter_block(volume);
  ASSERT_EQ(bpb.hidden_sectors, c.volume_start);
  uint32_t loader_sector = bpb.first_sector_of(first_cluster(volume, "KELVANE.SYS"));

  bios_view bios = probe(disk, [this](const std::string& d) { return boot(d); });
  EXPECT_EQ(bios.dx & 0xFF, 0x80);
  auto faulty_boot = boot_with_errors(disk, loader_sector, c.read_errors);
  if (!c.boots) {
    expect_non_system(faulty_boot, bios);
    return;
  }
  loader_view loader;
  expect_loader_started(volume, faulty_boot, bios, &loader);

  // What makes the case: the BIOS geometry the boot code had to use.
  uint32_t chs_reach = 1024u * loader.bios_head_count() * loader.bios_sectors_per_track();
  if (c.volume_start > chs_reach / 2)
    EXPECT_GT(c.volume_start, chs_reach) << "the volume lies beyond CHS reach";
  else
    EXPECT_NE(loader.bios_sectors_per_track(), bpb.sectors_per_track)
        << "the BIOS geometry differs from the volume's";
}

void PrintTo(const hard_disk_case& c, std::ostream* out) {
  *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(disks, boot_code_hard_disk, ::testing::ValuesIn(hard_disks),
                         [](const auto& info) { return std::string(info.param.name); });

// ----------------------------------------------------------- shipped loader

TEST_F(boot_code_test, the_shipped_stand_in_loader_shows_its_message_and_restarts) {
  std::string disk = image("a.img");
  make_image("mformat", disk, 1440);
  install_boot_code(prefix, disk);
  write_with_mtools(disk, "KELVANE.SYS", read_host_file(STAND_IN_LOADER));
  qemu_machine pc(qemu_machine::floppy(disk), prefix.path());
  const std::string message = "Die Bootdiskette funktioniert.\n"
                              "Der Volumora-Lader ist nicht Teil dieses Builds.\n"
                              "Eine Taste startet den Rechner neu.";
  ASSERT_TRUE(pc.wait_for_screen(message)) << pc.screen_text() << pc.diagnostics();
  pc.press_key("ret");
  EXPECT_TRUE(pc.wait_for_screen(message + "\nBooting from Floppy...\n\n" + message))
      << pc.screen_text();
}

} // namespace
