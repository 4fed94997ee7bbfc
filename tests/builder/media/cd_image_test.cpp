// --build --iso and --check --iso as a script runs them: the CD image judged
// by xorriso (its El Torito catalogue, isohybrid MBR and files), its boot
// image by fsck.fat and mtools, the sizes the set asks for, a set too large
// for one diskette refused before anything is written, and a missing loader
// named with its package.
#include "media_run.h"
#include "floppy_tools.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using floppy_tools::read_host_file;
using floppy_tools::read_with_mtools;

const char* const diskette_files[] = {"kelvane.sys", "kelvane.cfg", "splash.run",
                                      "mouse.com",   "ramdisk.exe", "volmo1.bin"};

class cd_image : public media_run {
protected:
  // The boot image as xorriso finds it through the El Torito catalogue.
  std::string extract(const std::string& iso, const std::string& file_in_iso) {
    const std::string target = path("extracted-" + fs::path(file_in_iso).filename().string());
    fs::remove(target);
    output_of("osirrox -indev " + shell_quoted(iso) + " -extract " + shell_quoted(file_in_iso) +
              " " + shell_quoted(target) + " 2>&1");
    return target;
  }

  // No scratch folder of the program is left behind.
  bool no_scratch_left() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().rfind("volmobld-", 0) == 0)
        return false;
    return true;
  }

};

struct size_case {
  const char* name;
  const char* program;
  uintmax_t boot_bytes;
  const char* xorriso_media; // the emulation as -report_el_torito names it
};

void PrintTo(const size_case& c, std::ostream* out) {
  *out << c.name;
}

class cd_image_sizes : public cd_image, public ::testing::WithParamInterface<size_case> {};

// The shipped set fits 1.44 MB; a volmo.exe of 1.6 MB asks for 2.88 MB.
TEST_P(cd_image_sizes, boots_in_floppy_emulation_and_holds_the_diskette_files) {
  const size_case& c = GetParam();
  ASSERT_EQ(run(c.program, "--build --iso boot.iso"), 0) << err;
  EXPECT_EQ(out, path("boot.iso") + "\n");
  EXPECT_TRUE(contains(err, "boot.iso")) << err;
  EXPECT_TRUE(no_scratch_left());
  const std::string report = output_of("xorriso -indev " + shell_quoted(path("boot.iso")) +
                                       " -report_el_torito plain 2>&1");
  EXPECT_TRUE(contains(report, c.xorriso_media)) << report;
  // ISOLINUX first, with the MBR that lets the image boot from a stick.
  EXPECT_TRUE(contains(report, "El Torito boot img :   1  BIOS  y   none")) << report;
  EXPECT_TRUE(contains(report, "El Torito img path :   1  /isolinux/isolinux.bin")) << report;
  EXPECT_TRUE(contains(report, "El Torito img path :   2  /boot/volumora.img")) << report;
  EXPECT_TRUE(contains(output_of("xorriso -indev " + shell_quoted(path("boot.iso")) +
                                 " -report_system_area plain 2>&1"),
                       "MBR isohybrid"));
  EXPECT_EQ(fs::file_size(path("boot.iso")) % (1024 * 1024), 0u);
  const std::string config = read_host_file(extract(path("boot.iso"), "/isolinux/isolinux.cfg"));
  EXPECT_TRUE(contains(config, "KERNEL memdisk\n  INITRD /boot/volumora.img\n  APPEND floppy\n"))
      << config;
  EXPECT_TRUE(
      floppy_tools::same_bytes(read_host_file(extract(path("boot.iso"), "/isolinux/memdisk")),
                               read_host_file("/usr/lib/syslinux/memdisk")));
  const std::string boot = extract(path("boot.iso"), "/boot/volumora.img");
  ASSERT_EQ(fs::file_size(boot), c.boot_bytes);
  EXPECT_EQ(floppy_tools::fsck_problems(boot), "");
  for (const char* name : diskette_files) {
    SCOPED_TRACE(name);
    const std::string on_diskette = read_with_mtools(boot, name);
    EXPECT_FALSE(on_diskette.empty());
    EXPECT_TRUE(
        floppy_tools::same_bytes(read_host_file(extract(path("boot.iso"), name)), on_diskette));
  }
  EXPECT_EQ(run(c.program, "--check --iso boot.iso"), 0) << out << err;
  EXPECT_TRUE(contains(out, path("boot.iso") + ":/boot/volumora.img: ")) << out;
  EXPECT_TRUE(contains(out, path("boot.iso") + ": bootet über ISOLINUX und memdisk")) << out;
  EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(
    sets, cd_image_sizes,
    ::testing::Values(size_case{"shipped", VOLMOBLD_PATH, 1440 * 1024, " fd1.4 "},
                      size_case{"one_and_a_half_megabytes", SET_PROGRAM, 2880 * 1024, " fd2.8 "}),
    [](const ::testing::TestParamInfo<size_case>& info) { return info.param.name; });

TEST_F(cd_image, a_set_larger_than_one_diskette_is_refused_before_anything_is_written) {
  EXPECT_EQ(run(LARGE_PROGRAM, "--build --iso big.iso"), 1);
  EXPECT_FALSE(fs::exists(path("big.iso")));
  EXPECT_TRUE(contains(err, "volmobld: big.iso: ")) << err;
  EXPECT_TRUE(contains(err, "mehr als eine 2,88-MB-Diskette")) << err;
  EXPECT_EQ(out, "");
  EXPECT_TRUE(no_scratch_left());
}

// A boot image with a byte changed, a file of the tree changed, and a file
// that is no CD image: each is found.
TEST_F(cd_image, check_finds_what_is_wrong) {
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --iso good.iso"), 0) << err;
  const std::string good = read_host_file(path("good.iso"));
  const std::string boot = read_host_file(extract(path("good.iso"), "/boot/volumora.img"));
  const std::string config = read_host_file(extract(path("good.iso"), "kelvane.cfg"));
  ASSERT_FALSE(boot.empty());
  const size_t boot_at = good.find(boot);
  ASSERT_NE(boot_at, std::string::npos);
  // The tree's own copy, not the one inside the boot image.
  size_t config_at = good.find(config);
  while (config_at != std::string::npos && config_at >= boot_at &&
         config_at < boot_at + boot.size())
    config_at = good.find(config, config_at + 1);
  ASSERT_NE(config_at, std::string::npos);
  const struct {
    const char* name;
    size_t at;
    std::string finding;
  } cases[] = {
      {"mbr-code.iso", 100, ": hat keinen isohybriden MBR"},
      {"boot-code.iso", boot_at + 100, ":/boot/volumora.img: "},
      {"tree-file.iso", config_at + 3, ":/kelvane.cfg: weicht vom Bootabbild ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = good;
    damaged[c.at] ^= 0x55;
    floppy_tools::write_host_file(path(c.name), damaged);
    EXPECT_EQ(run(VOLMOBLD_PATH, std::string("--check --iso ") + c.name), 1) << out;
    EXPECT_TRUE(contains(out, path(c.name) + c.finding)) << out;
  }
  floppy_tools::write_host_file(path("plain.iso"), std::string(64 * 1024, 'x'));
  EXPECT_EQ(run(VOLMOBLD_PATH, "--check --iso plain.iso"), 1) << out;
  EXPECT_TRUE(contains(out, path("plain.iso") + ": ")) << out;
}

// Each of ISOLINUX's files missing in turn (a system root of the test's own
// holds the others): named with its package, exit status 1, nothing made.
TEST_F(cd_image, a_missing_loader_is_named_with_its_package) {
  const struct {
    const char* path;
    const char* package;
  } loaders[] = {
      {"/usr/lib/ISOLINUX/isolinux.bin", "isolinux"},
      {"/usr/lib/ISOLINUX/isohdpfx.bin", "isolinux"},
      {"/usr/lib/syslinux/modules/bios/ldlinux.c32", "syslinux-common"},
      {"/usr/lib/syslinux/memdisk", "syslinux-common"},
  };
  for (const auto& missing : loaders) {
    SCOPED_TRACE(missing.path);
    const fs::path root = dir / "root";
    fs::remove_all(root);
    for (const auto& l : loaders)
      if (&l != &missing) {
        fs::create_directories((root / (l.path + 1)).parent_path());
        fs::copy_file(l.path, root / (l.path + 1));
      }
    EXPECT_EQ(run(VOLMOBLD_PATH, "--build --iso boot.iso",
                  "VOLMOBLD_SYSTEM_ROOT=" + shell_quoted(root.string())),
              1);
    EXPECT_TRUE(contains(err, std::string("apt install ") + missing.package)) << err;
    EXPECT_TRUE(contains(err, missing.path)) << err;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(path("boot.iso")));
    EXPECT_TRUE(no_scratch_left());
  }
}

// A folder that does not exist: said, nothing left.
TEST_F(cd_image, a_place_that_cannot_be_written_is_said) {
  EXPECT_EQ(run(VOLMOBLD_PATH, "--build --iso missing/boot.iso"), 1);
  EXPECT_TRUE(contains(err, "volmobld: missing/boot.iso: ")) << err;
  EXPECT_EQ(out, "");
  EXPECT_TRUE(no_scratch_left());
}

} // namespace
