// The FAT engine through the volume interface, judged by mtools and fsck.fat.
#include "floppy_tools.h"
#include "temporary_machine.h"

#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sys/stat.h>

using namespace floppy_tools;
using platform::entry_info;
using platform::open_disposition;
using platform::volume;
using platform::volume_file;

namespace {

// Free bytes of a blank 1.44 MB diskette as the tests below use it: 2847 one-sector clusters. One
// file of this size fills the disk exactly, and one byte more gives ERROR_DISK_FULL.
constexpr uint64_t blank_1440_free_bytes = 2847 * 512;

class fat_volume_test : public ::testing::Test {
protected:
  std::string image(const std::string& name = "a.img") const { return prefix.host(name); }

  // Reads a whole file through the volume. If the open fails it returns a marker string, so the
  // comparison fails instead of dereferencing a null file.
  static std::string get(volume& v, const std::string& path) {
    std::unique_ptr<volume_file> file;
    EXPECT_EQ(v.open(path, false, open_disposition::open_existing, &file), 0u) << path;
    if (!file)
      return "<missing>";
    int64_t size = -1;
    EXPECT_EQ(file->size(&size), 0u);
    std::string content(static_cast<size_t>(size), '\0');
    uint32_t done = 0;
    EXPECT_EQ(file->read_at(0, content.data(), static_cast<uint32_t>(size), &done), 0u);
    EXPECT_EQ(done, size);
    return content;
  }

  // Names come in the order list returns them; tests compare that order with mtools' listing.
  static std::vector<std::string> names(volume& v, const std::string& path = "") {
    std::vector<entry_info> entries;
    EXPECT_EQ(v.list(path, &entries), 0u);
    std::vector<std::string> out;
    for (const entry_info& e : entries)
      out.push_back(e.name);
    return out;
  }

  temporary_prefix prefix;
};

// -- Formats made by others and by ourselves --------------------------------

struct image_kind {
  const char* tool;
  uint32_t kilobytes;
  const char* options;
};

// gtest uses this to print the parameter in failure messages; options are printed only when not
// empty.
void PrintTo(const image_kind& kind, std::ostream* out) {
  *out << kind.tool << " " << kind.kilobytes << " KB";
  if (*kind.options)
    *out << " " << kind.options;
}

class foreign_image_test : public fat_volume_test,
                           public ::testing::WithParamInterface<image_kind> {};

// For each format, files written through the volume must pass fsck and read back through mtools.
// Files mtools writes afterwards must be visible through the same mounted volume.
TEST_P(foreign_image_test, files_written_here_are_read_by_mtools_and_back) {
  const image_kind& kind = GetParam();
  make_image(kind.tool, image(), kind.kilobytes, kind.options);
  std::shared_ptr<volume> v = mount_image(image());

  // The sizes sit around the 512-byte sector edge, span a few sectors and reach one of many
  // clusters. Each gets its own pattern seed, so swapped contents show.
  const size_t sizes[] = {0, 1, 511, 512, 513, 2048, 4097, 100000};
  std::vector<std::string> expected_names;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    std::string name = "FILE" + std::to_string(i) + ".BIN";
    ASSERT_EQ(put(*v, name, pattern(sizes[i], i)), 0u) << name;
    expected_names.push_back(name);
  }
  ASSERT_EQ(v->make_dir("SUB"), 0u);
  ASSERT_EQ(put(*v, "sub\\inner.txt", pattern(3000, 99)), 0u);
  expected_names.push_back("SUB");

  EXPECT_EQ(fsck_problems(image()), "");
  // mtools lists in slot order, so the expected order is the order of creation, with SUB last.
  EXPECT_EQ(list_with_mtools(image()), expected_names);
  for (size_t i = 0; i < std::size(sizes); ++i)
    EXPECT_TRUE(same_bytes(read_with_mtools(image(), "FILE" + std::to_string(i) + ".BIN"),
                           pattern(sizes[i], i)));
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "SUB/INNER.TXT"), pattern(3000, 99)));

  write_with_mtools(image(), "Long File Name.txt", pattern(7000, 7));
  write_with_mtools(image(), "SUB/mcopied.dat", pattern(1500, 8));
  // The long name matches without regard to case, and its generated short name LONGFI~1.TXT
  // reaches the same file.
  EXPECT_TRUE(same_bytes(get(*v, "long file name.TXT"), pattern(7000, 7)));
  EXPECT_TRUE(same_bytes(get(*v, "LONGFI~1.TXT"), pattern(7000, 7)));
  EXPECT_TRUE(same_bytes(get(*v, "Sub\\MCOPIED.DAT"), pattern(1500, 8)));
}

INSTANTIATE_TEST_SUITE_P(
    tools, foreign_image_test,
    ::testing::Values(image_kind{"mkfs.fat", 1440, ""}, image_kind{"mkfs.fat", 720, ""},
                      image_kind{"mkfs.fat", 2880, ""}, image_kind{"mformat", 720, ""},
                      image_kind{"mformat", 1440, ""}, image_kind{"mformat", 2880, ""},
                      image_kind{"mkfs.fat", 16384, "-F 16"},
                      image_kind{"mformat", 16384, "-t 64 -h 16 -s 32"},
                      image_kind{"layer", 720, ""}, image_kind{"layer", 1440, ""},
                      image_kind{"layer", 2880, ""}),
    [](const ::testing::TestParamInfo<image_kind>& info) {
      // Test names allow no dots, so mkfs.fat becomes mkfs_fat. Options are left out of the name,
      // so each pair of tool and size must stay unique, as mkfs_fat_16384 and mformat_16384 are.
      std::string name = std::string(info.param.tool) + "_" + std::to_string(info.param.kilobytes);
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

TEST_F(fat_volume_test, formatter_makes_diskettes_others_accept) {
  for (uint32_t kilobytes : {720u, 1440u, 2880u}) {
    // Each size must give an image of exactly kilobytes * 1024 bytes that fsck accepts, that minfo
    // calls FAT12 and that lists empty.
    ASSERT_EQ(platform::format_floppy_image(image(), kilobytes), 0u);
    struct stat st;
    ASSERT_EQ(stat(image().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kilobytes * 1024);
    EXPECT_EQ(fsck_problems(image()), "") << kilobytes;
    command_result info = run("minfo -i " + shell_quoted(image()) + " ::");
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("disk type=\"FAT12   \""), std::string::npos) << info.output;
    EXPECT_TRUE(names(*mount_image(image())).empty());
  }
  // The formatter does not make a 1000 kB image.
  EXPECT_EQ(platform::format_floppy_image(image(), 1000), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(fat_volume_test, formatting_a_protected_image_fails) {
  make_image("layer", image(), 1440);
  // With the image read-only, formatting to 720 kB fails and the 1440 kB image keeps its size, so
  // nothing is truncated first.
  chmod(image().c_str(), 0444);
  EXPECT_EQ(platform::format_floppy_image(image(), 720), DWORD(ERROR_WRITE_PROTECT));
  struct stat st;
  ASSERT_EQ(stat(image().c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1440 * 1024);
}

// -- FAT facts ----------------------------------------------------------------

TEST_F(fat_volume_test, type_follows_cluster_count_not_label) {
  make_image("mkfs.fat", image(), 1440);
  // Offset 54 holds the eight-byte type label. Calling a 1.44 MB diskette FAT16 there must not
  // change how its FAT entries are read, as the files written before and after show.
  std::fstream disk(image(), std::ios::in | std::ios::out | std::ios::binary);
  disk.seekp(54);
  disk.write("FAT16   ", 8);
  disk.close();
  write_with_mtools(image(), "BEFORE.TXT", pattern(5000, 1));

  std::shared_ptr<volume> v = mount_image(image());
  EXPECT_TRUE(same_bytes(get(*v, "BEFORE.TXT"), pattern(5000, 1)));
  ASSERT_EQ(put(*v, "AFTER.TXT", pattern(5000, 2)), 0u);
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "AFTER.TXT"), pattern(5000, 2)));
  EXPECT_EQ(fsck_problems(image()), "");
}

// On a 1.44 MB disk the 12-bit entry of cluster 341 starts in the last byte
// of the FAT's first sector.
TEST_F(fat_volume_test, chain_through_cluster_341_straddles_two_fat_sectors) {
  make_image("layer", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  // FIRST takes 339 sectors, clusters 2 to 340, and SECOND takes 341. After FIRST is removed,
  // THIRD's 400 sectors take 2 to 340 and then 342 to 402, so entry 340 must point past 341.
  ASSERT_EQ(put(*v, "FIRST.BIN", pattern(339 * 512, 1)), 0u); // clusters 2..340
  ASSERT_EQ(put(*v, "SECOND.BIN", pattern(512, 2)), 0u);      // cluster 341 alone
  ASSERT_EQ(v->remove("FIRST.BIN"), 0u);
  ASSERT_EQ(put(*v, "THIRD.BIN", pattern(400 * 512, 3)), 0u); // 2..340, then 342..

  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "SECOND.BIN"), pattern(512, 2)));
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "THIRD.BIN"), pattern(400 * 512, 3)));

  // Both halves of entry 341 as the layer wrote them: the end of a chain.
  std::string disk = read_host_file(image());
  // The FAT starts at byte 512, and entry 341 begins at byte 341 * 3 / 2 = 511 within it. As an
  // odd entry it takes the high nibble of byte 511 and all of byte 512, hence the shift right by
  // 4.
  uint32_t pair = uint8_t(disk[512 + 511]) | (uint8_t(disk[512 + 512]) << 8);
  EXPECT_EQ(pair >> 4, 0xFFFu);

  // mtools writes a chain of its own across the same FAT sector edge, and the volume mounted
  // earlier must read it.
  write_with_mtools(image(), "MCOPIED.BIN", pattern(341 * 512, 4));
  EXPECT_TRUE(same_bytes(get(*v, "MCOPIED.BIN"), pattern(341 * 512, 4)));
}

// Parameter blocks as older or other formatters leave them.
struct bpb_variant {
  const char* name;
  void (*patch)(std::string& sector);
};

// Each patch changes sector 0 in one way: it clears bytes 36 to 62, moves the total from the
// 16-bit field at 19 to the 32-bit one at 32, zeroes the signature at 510, sets hidden sectors at
// 28, puts in a near jump with another OEM name, or writes a FAT32 label.
const bpb_variant bpb_variants[] = {
    {"no_extended_block", [](std::string& s) { std::fill(s.begin() + 36, s.begin() + 62, '\0'); }},
    {"total_in_32_bit_field",
     [](std::string& s) {
       put16(s, 19, 0);
       put16(s, 32, 2880);
     }},
    {"no_signature", [](std::string& s) { put16(s, 510, 0); }},
    {"hidden_sectors", [](std::string& s) { put16(s, 28, 63); }},
    {"near_jump_and_oem",
     [](std::string& s) { s.replace(0, 11, std::string("\xE9\x3C\x00MSDOS5.0", 11)); }},
    {"label_says_fat32", [](std::string& s) { s.replace(54, 8, "FAT32   "); }},
};

TEST_F(fat_volume_test, parameter_blocks_of_other_formatters_are_accepted) {
  for (const bpb_variant& variant : bpb_variants) {
    SCOPED_TRACE(variant.name);
    make_image("mkfs.fat", image(), 1440);
    write_with_mtools(image(), "OLD.TXT", pattern(3000, 5));
    std::string disk = read_host_file(image());
    std::string sector = disk.substr(0, 512);
    variant.patch(sector);
    // The patched sector replaces the first 512 bytes; the rest of the image stays as mtools left
    // it.
    write_host_file(image(), sector + disk.substr(512));
    // fsck.fat finds fault with a parameter block without the extended part.
    std::string findings = fsck_findings(image());

    std::shared_ptr<volume> v = mount_image(image());
    EXPECT_TRUE(same_bytes(get(*v, "OLD.TXT"), pattern(3000, 5)));
    EXPECT_EQ(put(*v, "NEW.TXT", pattern(9000, 6)), 0u);
    EXPECT_TRUE(same_bytes(get(*v, "new.txt"), pattern(9000, 6)));
    // The layer's writes must add nothing to the findings fsck already had for the patched sector.
    EXPECT_EQ(fsck_findings(image()), findings);
    EXPECT_TRUE(same_bytes(read_with_mtools(image(), "NEW.TXT"), pattern(9000, 6)));
  }
}

TEST_F(fat_volume_test, disks_without_fat12_or_fat16_are_unrecognized) {
  // An image of zeros has no FAT12 or FAT16 layout. mount_image still returns a volume, and the
  // failure shows on first use.
  write_host_file(image(), std::string(1440 * 1024, '\0'));
  entry_info info;
  EXPECT_EQ(mount_image(image())->stat("X", &info), DWORD(ERROR_UNRECOGNIZED_VOLUME));

  // The FAT32 layout (no 16-bit FAT size, no fixed root), whatever the cluster count.
  make_image("mkfs.fat", image(), 1440);
  std::string disk = read_host_file(image());
  // Zeroing the 16-bit FAT size at offset 22 makes the 1.44 MB image take the FAT32 layout.
  put16(disk, 22, 0);
  write_host_file(image(), disk);
  std::vector<entry_info> entries;
  EXPECT_EQ(mount_image(image())->list("", &entries), DWORD(ERROR_UNRECOGNIZED_VOLUME));
}

// -- Full disks ---------------------------------------------------------------

TEST_F(fat_volume_test, write_that_does_not_fit_writes_nothing) {
  make_image("layer", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  std::unique_ptr<volume_file> file;
  ASSERT_EQ(v->open("FULL.BIN", true, open_disposition::create_new, &file), 0u);
  std::string all = pattern(blank_1440_free_bytes + 1, 3);
  // done starts at 7, so the test can see the failed write set it to 0.
  uint32_t done = 7;
  // At one byte more than the free space, the write fails as a whole. Nothing is written, the size
  // stays 0 and fsck stays clean, rather than the disk being filled up to the limit.
  EXPECT_EQ(file->write_at(0, all.data(), static_cast<uint32_t>(all.size()), &done),
            DWORD(ERROR_DISK_FULL));
  EXPECT_EQ(done, 0u);
  int64_t size = -1;
  EXPECT_EQ(file->size(&size), 0u);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(fsck_problems(image()), "");

  EXPECT_EQ(file->write_at(0, all.data(), blank_1440_free_bytes, &done), 0u);
  EXPECT_EQ(done, blank_1440_free_bytes);
  // With every cluster in use, even one byte past the end needs a new cluster and fails.
  EXPECT_EQ(file->write_at(blank_1440_free_bytes, "x", 1, &done), DWORD(ERROR_DISK_FULL));
  // Rewriting inside the file needs no room.
  EXPECT_EQ(file->write_at(100, "abc", 3, &done), 0u);
  all.replace(100, 3, "abc");
  // Growing the file by one byte fails the same way as writing it.
  EXPECT_EQ(file->set_size(blank_1440_free_bytes + 1), DWORD(ERROR_DISK_FULL));
  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_TRUE(
      same_bytes(read_with_mtools(image(), "FULL.BIN"), all.substr(0, blank_1440_free_bytes)));

  // A full root directory is a full disk, too.
  make_image("layer", image(), 1440);
  for (int i = 0; i < 224; ++i)
    ASSERT_EQ(put(*v, "F" + std::to_string(i), ""), 0u) << i;
  EXPECT_EQ(put(*v, "ONEMORE", ""), DWORD(ERROR_DISK_FULL));
  EXPECT_EQ(fsck_problems(image()), "");
}

TEST_F(fat_volume_test, sizes_grow_with_zeros_and_shrink_freeing_clusters) {
  make_image("layer", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  std::unique_ptr<volume_file> file;
  ASSERT_EQ(v->open("GAP.BIN", true, open_disposition::create_new, &file), 0u);
  uint32_t done = 0;
  // Writing at 3000 into an empty file fills the 3000 bytes before it with zeros.
  ASSERT_EQ(file->write_at(3000, "tail", 4, &done), 0u);
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "GAP.BIN"), std::string(3000, '\0') + "tail"));
  ASSERT_EQ(file->set_size(10), 0u);
  // Shrinking to 10 drops the tail, and growing to 700 again reads back zeros.
  ASSERT_EQ(file->set_size(700), 0u);
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "GAP.BIN"), std::string(700, '\0')));
  ASSERT_EQ(file->set_size(0), 0u);
  EXPECT_EQ(fsck_problems(image()), "");

  // Everything is free again: the whole disk fits into one file.
  std::string all = pattern(blank_1440_free_bytes, 4);
  // The whole free space fits into one file again, so set_size(0) returned every cluster.
  EXPECT_EQ(file->write_at(0, all.data(), blank_1440_free_bytes, &done), 0u);
}

// -- The diskette changes between calls ---------------------------------------

TEST_F(fat_volume_test, missing_image_is_a_drive_without_diskette) {
  // none.img does not exist, so each call on names reports ERROR_NOT_READY, as for an empty drive.
  std::shared_ptr<volume> v = mount_image(image("none.img"));
  entry_info info;
  std::vector<entry_info> entries;
  std::unique_ptr<volume_file> file;
  EXPECT_EQ(v->stat("", &info), DWORD(ERROR_NOT_READY));
  EXPECT_EQ(v->list("", &entries), DWORD(ERROR_NOT_READY));
  EXPECT_EQ(v->open("X", true, open_disposition::create_always, &file), DWORD(ERROR_NOT_READY));
  EXPECT_EQ(v->make_dir("D"), DWORD(ERROR_NOT_READY));
  // The drive itself opens; its sectors are not there.
  ASSERT_EQ(v->open_device(false, &file), 0u);
  char sector[512];
  uint32_t done = 0;
  // The device itself opens, but reading its first sector reports ERROR_NOT_READY.
  EXPECT_EQ(file->read_at(0, sector, 512, &done), DWORD(ERROR_NOT_READY));
}

TEST_F(fat_volume_test, protected_image_refuses_every_write_even_to_root) {
  make_image("layer", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  ASSERT_EQ(put(*v, "KEEP.TXT", "kept"), 0u);
  // With the image read-only, every call that would change the disk fails with
  // ERROR_WRITE_PROTECT. That includes opening an existing file for writing.
  chmod(image().c_str(), 0444);
  std::unique_ptr<volume_file> file;
  EXPECT_EQ(v->open("NEW.TXT", true, open_disposition::create_always, &file),
            DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(v->open("KEEP.TXT", true, open_disposition::open_existing, &file),
            DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(v->remove("KEEP.TXT"), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(v->rename("KEEP.TXT", "K.TXT"), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(v->make_dir("D"), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(get(*v, "KEEP.TXT"), "kept");
  // open_always for reading succeeds on an existing file. On a missing one it would create the
  // file, so it is refused.
  EXPECT_EQ(v->open("KEEP.TXT", false, open_disposition::open_always, &file), 0u);
  EXPECT_EQ(v->open("NEW.TXT", false, open_disposition::open_always, &file),
            DWORD(ERROR_WRITE_PROTECT));
  // The device opens for writing; only the write itself is refused, and reads still work.
  ASSERT_EQ(v->open_device(true, &file), 0u);
  std::string sector(512, 'x');
  uint32_t done = 0;
  EXPECT_EQ(file->write_at(0, sector.data(), 512, &done), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(file->read_at(0, sector.data(), 512, &done), 0u);
}

TEST_F(fat_volume_test, open_handle_notices_removal_protection_and_change) {
  make_image("layer", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  std::unique_ptr<volume_file> file;
  ASSERT_EQ(v->open("DATA.BIN", true, open_disposition::create_new, &file), 0u);
  std::string data = pattern(20000, 1);
  uint32_t done = 0;
  ASSERT_EQ(file->write_at(0, data.data(), 10000, &done), 0u);

  // Made read-only between two writes.
  chmod(image().c_str(), 0444);
  // With the image read-only between two writes, the second write and the shrink both fail. The
  // first 10000 bytes stay, and fsck finds nothing.
  EXPECT_EQ(file->write_at(10000, data.data() + 10000, 10000, &done), DWORD(ERROR_WRITE_PROTECT));
  EXPECT_EQ(file->set_size(0), DWORD(ERROR_WRITE_PROTECT));
  chmod(image().c_str(), 0644);
  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "DATA.BIN"), data.substr(0, 10000)));

  // Taken out of the drive.
  ASSERT_EQ(std::rename(image().c_str(), image("out.img").c_str()), 0);
  // Once the image is renamed away, reads and writes on the open handle report ERROR_NOT_READY,
  // and the moved image stays consistent.
  EXPECT_EQ(file->write_at(10000, data.data() + 10000, 10000, &done), DWORD(ERROR_NOT_READY));
  char byte;
  EXPECT_EQ(file->read_at(0, &byte, 1, &done), DWORD(ERROR_NOT_READY));
  EXPECT_EQ(fsck_problems(image("out.img")), "");
  EXPECT_TRUE(same_bytes(read_with_mtools(image("out.img"), "DATA.BIN"), data.substr(0, 10000)));

  // Another diskette in the drive, holding a file of the same name.
  make_image("layer", image(), 1440);
  write_with_mtools(image(), "DATA.BIN", "other");
  // A different diskette holds a file of the same name, yet the handle still reports
  // ERROR_NOT_READY and that file is untouched. The handle is tied to its own diskette, not to the
  // name.
  EXPECT_EQ(file->write_at(0, "x", 1, &done), DWORD(ERROR_NOT_READY));
  EXPECT_EQ(read_with_mtools(image(), "DATA.BIN"), "other");

  // The old diskette back: the handle works again.
  ASSERT_EQ(std::rename(image("out.img").c_str(), image().c_str()), 0);
  // With the old image back under its name, the handle writes the second half at offset 10000, and
  // the file then holds all 20000 bytes.
  EXPECT_EQ(file->write_at(10000, data.data() + 10000, 10000, &done), 0u);
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "DATA.BIN"), data));
}

TEST_F(fat_volume_test, handles_on_one_disk_see_each_others_changes) {
  make_image("layer", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  std::unique_ptr<volume_file> writer, reader, other;
  ASSERT_EQ(v->open("ONE.BIN", true, open_disposition::create_new, &writer), 0u);
  ASSERT_EQ(v->open("ONE.BIN", false, open_disposition::open_existing, &reader), 0u);
  // other comes from a second mount of the same image, so the writes below are two volumes
  // allocating clusters from one FAT.
  ASSERT_EQ(mount_image(image())->open("TWO.BIN", true, open_disposition::create_new, &other), 0u);

  // Interleaved growth of two files: each allocation sees the other's.
  std::string one = pattern(64 * 1024, 1), two = pattern(64 * 1024, 2);
  uint32_t done = 0;
  // Sixteen rounds of 4096 bytes per file, alternating, so each file's new clusters follow the
  // other's. fsck and both contents then show that no cluster was given twice.
  for (uint32_t at = 0; at < one.size(); at += 4096) {
    ASSERT_EQ(writer->write_at(at, one.data() + at, 4096, &done), 0u);
    ASSERT_EQ(other->write_at(at, two.data() + at, 4096, &done), 0u);
  }
  int64_t size = 0;
  EXPECT_EQ(reader->size(&size), 0u);
  EXPECT_EQ(size, 64 * 1024);
  std::string seen(one.size(), '\0');
  EXPECT_EQ(reader->read_at(0, seen.data(), static_cast<uint32_t>(seen.size()), &done), 0u);
  EXPECT_EQ(seen, one);
  // reader was opened without write access, so its writes fail with ERROR_ACCESS_DENIED.
  EXPECT_EQ(reader->write_at(0, "x", 1, &done), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "TWO.BIN"), two));

  // A file deleted behind a handle's back is gone for the handle.
  ASSERT_EQ(run("mdel -i " + shell_quoted(image()) + " ::ONE.BIN").status, 0);
  // After mdel removes ONE.BIN outside the layer, a read through the old handle reports
  // ERROR_NOT_READY.
  EXPECT_EQ(reader->read_at(0, seen.data(), 1, &done), DWORD(ERROR_NOT_READY));
}

// -- Names, dispositions and directories --------------------------------------

struct disposition_case {
  const char* name;
  bool exists;
  open_disposition disposition;
  DWORD error;
  // It is -1 when stat finds no FILE.TXT, 4 when the old content stayed, and 0 when the file was
  // truncated or newly made.
  int64_t size_after; // of the file that had "old!"
};

TEST_F(fat_volume_test, dispositions_as_on_windows) {
  const disposition_case cases[] = {
      {"open_existing_missing", false, open_disposition::open_existing, ERROR_FILE_NOT_FOUND, -1},
      {"open_existing", true, open_disposition::open_existing, 0, 4},
      {"create_new_existing", true, open_disposition::create_new, ERROR_FILE_EXISTS, 4},
      {"create_new", false, open_disposition::create_new, 0, 0},
      {"create_always_existing", true, open_disposition::create_always, 0, 0},
      {"create_always", false, open_disposition::create_always, 0, 0},
      {"open_always_existing", true, open_disposition::open_always, 0, 4},
      {"open_always", false, open_disposition::open_always, 0, 0},
      {"truncate_existing", true, open_disposition::truncate_existing, 0, 0},
      {"truncate_missing", false, open_disposition::truncate_existing, ERROR_FILE_NOT_FOUND, -1},
  };
  for (const disposition_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh image. The open uses file.txt, so an existing FILE.TXT must be
    // matched without case.
    make_image("layer", image(), 1440);
    std::shared_ptr<volume> v = mount_image(image());
    if (c.exists) {
      ASSERT_EQ(put(*v, "FILE.TXT", "old!"), 0u);
    }
    std::unique_ptr<volume_file> file;
    EXPECT_EQ(v->open("file.txt", true, c.disposition, &file), c.error);
    entry_info info;
    DWORD found = v->stat("FILE.TXT", &info);
    EXPECT_EQ(found == 0 ? int64_t(info.size) : -1, c.size_after);
    EXPECT_EQ(fsck_problems(image()), "");
  }
}

TEST_F(fat_volume_test, names_are_8_3_matched_without_case) {
  make_image("layer", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  ASSERT_EQ(put(*v, "volmo1.bin", "lower"), 0u);
  ASSERT_EQ(put(*v, "KELVANE.SYS", "upper"), 0u);
  ASSERT_EQ(put(*v, "Mixed.Cfg", "mixed"), 0u);
  ASSERT_EQ(put(*v, "NOEXT", "none"), 0u);
  EXPECT_EQ(get(*v, "VOLMO1.BIN"), "lower");
  EXPECT_EQ(get(*v, "kelvane.sys"), "upper");
  // A trailing dot names the same entry as no extension.
  EXPECT_EQ(get(*v, "noext."), "none");

  // As mtools shows them: an all-lower-case name stays lower case.
  std::vector<std::string> expected = {"volmo1.bin", "KELVANE.SYS", "MIXED.CFG", "NOEXT"};
  // Both the layer's list and mtools keep volmo1.bin in lower case, while Mixed.Cfg comes back in
  // upper case.
  EXPECT_EQ(names(*v), expected);
  EXPECT_EQ(list_with_mtools(image()), expected);
  entry_info info;
  ASSERT_EQ(v->stat("Volmo1.Bin", &info), 0u);
  // short_name is the stored upper-case 8.3 form, whatever case the lookup used. A file made this
  // way carries only the archive attribute.
  EXPECT_EQ(info.short_name, "VOLMO1.BIN");
  EXPECT_EQ(info.attributes, FILE_ATTRIBUTE_ARCHIVE);

  // Each name is refused with ERROR_INVALID_NAME: a base longer than eight, two dots, a space, an
  // extension over three, a plus sign and an empty base.
  for (const char* bad :
       {"toolongname.txt", "a.b.c", "with space", "x.long", "plus+.txt", ".hid"}) {
    std::unique_ptr<volume_file> file;
    EXPECT_EQ(v->open(bad, true, open_disposition::create_new, &file), DWORD(ERROR_INVALID_NAME))
        << bad;
  }
  EXPECT_EQ(fsck_problems(image()), "");
}

TEST_F(fat_volume_test, rename_remove_and_directories) {
  make_image("layer", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  write_with_mtools(image(), "A Long Name.txt", pattern(5000, 1));
  ASSERT_EQ(put(*v, "PLAIN.TXT", pattern(2000, 2)), 0u);
  ASSERT_EQ(v->make_dir("DIR"), 0u);
  ASSERT_EQ(v->make_dir("dir\\deeper"), 0u);

  // The file mtools made is renamed by its long name, given in another case.
  EXPECT_EQ(v->rename("a long name.txt", "SHORT.TXT"), 0u);
  EXPECT_EQ(v->rename("plain.txt", "Dir\\MOVED.TXT"), 0u);
  EXPECT_EQ(v->rename("SHORT.TXT", "DIR\\MOVED.TXT"), DWORD(ERROR_ALREADY_EXISTS));
  // Renaming a file to its own name in another case succeeds.
  EXPECT_EQ(v->rename("short.txt", "SHORT.TXT"), 0u);
  EXPECT_EQ(v->rename("MISSING", "X"), DWORD(ERROR_FILE_NOT_FOUND));
  // A directory cannot move into its own subtree.
  EXPECT_EQ(v->rename("DIR", "DIR\\DEEPER\\INSIDE"), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(v->rename("DIR\\DEEPER", "UP"), 0u);
  EXPECT_EQ(v->make_dir("DIR"), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(v->make_dir("NOPE\\X"), DWORD(ERROR_PATH_NOT_FOUND));

  // UP took the slots the long name freed.
  EXPECT_EQ(names(*v), (std::vector<std::string>{"UP", "SHORT.TXT", "DIR"}));
  // UP comes first in the listing because it took the slots the long name freed, and mtools must
  // agree with the layer's order.
  EXPECT_EQ(list_with_mtools(image()), names(*v));
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "DIR/MOVED.TXT"), pattern(2000, 2)));
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "SHORT.TXT"), pattern(5000, 1)));
  EXPECT_EQ(fsck_problems(image()), "");

  // A subdirectory grows past its first cluster.
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(put(*v, "UP\\F" + std::to_string(i), pattern(10, i)), 0u);
  // Forty entries plus . and .. outgrow one 512-byte cluster of 16 slots, so UP must have grown
  // into more clusters.
  EXPECT_EQ(list_with_mtools(image(), "UP").size(), 40u);
  EXPECT_TRUE(same_bytes(get(*v, "up\\f39"), pattern(10, 39)));
  // Each remove call refuses the wrong kind of entry: remove_dir a non-empty directory or a file,
  // remove a directory.
  EXPECT_EQ(v->remove_dir("UP"), DWORD(ERROR_DIR_NOT_EMPTY));
  EXPECT_EQ(v->remove_dir("SHORT.TXT"), DWORD(ERROR_DIRECTORY));
  EXPECT_EQ(v->remove("DIR"), DWORD(ERROR_ACCESS_DENIED));
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(v->remove("UP\\F" + std::to_string(i)), 0u);
  EXPECT_EQ(v->remove_dir("UP"), 0u);
  EXPECT_EQ(v->remove("DIR\\MOVED.TXT"), 0u);
  EXPECT_EQ(v->remove_dir("DIR"), 0u);
  EXPECT_EQ(v->remove("SHORT.TXT"), 0u);
  EXPECT_EQ(v->remove("SHORT.TXT"), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(fsck_problems(image()), "");

  // All space is back.
  std::unique_ptr<volume_file> file;
  // Writing the whole free space again shows that every removal freed its clusters.
  ASSERT_EQ(v->open("ALL.BIN", true, open_disposition::create_new, &file), 0u);
  std::string all = pattern(blank_1440_free_bytes, 9);
  uint32_t done = 0;
  EXPECT_EQ(file->write_at(0, all.data(), blank_1440_free_bytes, &done), 0u);
}

// -- The drive as sectors -----------------------------------------------------

TEST_F(fat_volume_test, device_reads_and_writes_whole_sectors) {
  make_image("mformat", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  std::unique_ptr<volume_file> device;
  ASSERT_EQ(v->open_device(true, &device), 0u);
  std::string sector(512, '\0');
  uint32_t done = 0;
  ASSERT_EQ(device->read_at(0, sector.data(), 512, &done), 0u);
  EXPECT_EQ(done, 512u);
  EXPECT_EQ(sector, read_host_file(image()).substr(0, 512));

  // Bytes 62 to 66 lie past the parameter block, so changing them leaves fsck satisfied.
  sector.replace(62, 5, "HELLO");
  ASSERT_EQ(device->write_at(0, sector.data(), 512, &done), 0u);
  EXPECT_EQ(read_host_file(image()).substr(0, 512), sector);
  EXPECT_EQ(fsck_problems(image()), "");

  int64_t size = 0;
  EXPECT_EQ(device->size(&size), 0u);
  EXPECT_EQ(size, 1440 * 1024);
  // Offsets and lengths must be whole sectors, so offset 1 and length 100 give
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(device->read_at(1, sector.data(), 512, &done), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(device->read_at(0, sector.data(), 100, &done), DWORD(ERROR_INVALID_PARAMETER));
  // At the end, or running past it as 1024 bytes from size - 512 do, the call fails with
  // ERROR_SECTOR_NOT_FOUND. It moves nothing, not even the one sector that exists.
  EXPECT_EQ(device->write_at(size, sector.data(), 512, &done), DWORD(ERROR_SECTOR_NOT_FOUND));
  EXPECT_EQ(device->read_at(size - 512, sector.data(), 1024, &done), DWORD(ERROR_SECTOR_NOT_FOUND));
  EXPECT_EQ(done, 0u);
  // A device's size cannot be set.
  EXPECT_EQ(device->set_size(0), DWORD(ERROR_INVALID_FUNCTION));

  std::unique_ptr<volume_file> reader;
  ASSERT_EQ(v->open_device(false, &reader), 0u);
  // A device opened for reading refuses writes with ERROR_ACCESS_DENIED.
  EXPECT_EQ(reader->write_at(0, sector.data(), 512, &done), DWORD(ERROR_ACCESS_DENIED));
}

} // namespace
