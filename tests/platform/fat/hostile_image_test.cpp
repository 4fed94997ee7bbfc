// Diskettes as a stranger's drive may hold them: damaged, truncated or made
// up to hurt. The layer refuses what no diskette can be and changes nothing
// it cannot change safely.
#include "floppy_tools.h"
#include "temporary_machine.h"

#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace floppy_tools;
using platform::entry_info;
using platform::open_disposition;
using platform::volume;
using platform::volume_file;

namespace {

// Gives 0 when stat fails, so a missing image looks like an empty one.
uint64_t host_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// A FAT12 entry is 12 bits and entry n starts at byte n + n/2. An odd entry takes the high 12 bits
// of the 16-bit word there, an even one the low 12 bits. For cluster 7 the word is at byte 10 and
// the value goes in shifted left by 4, keeping the low nibble. Both FAT copies get the same
// change.
void set_fat12(std::string& disk, uint32_t cluster, uint32_t value) {
  for (size_t copy = 0; copy < 2; ++copy) {
    size_t at = fat_offset + copy * fat_copy_bytes + cluster + cluster / 2;
    uint32_t pair = get16(disk, at);
    pair = cluster & 1 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | value;
    put16(disk, at, pair);
  }
}

// The root slot holding an 8.3 name given as its 11 bytes.
size_t root_slot(const std::string& disk, const std::string& name11) {
  // Scans 224 slots of 32 bytes from root_offset.
  for (size_t at = root_offset; at < root_offset + 224 * 32; at += 32)
    if (disk.compare(at, 11, name11) == 0)
      return at;
  // On a miss the failure is recorded and the first root slot is returned, so the caller goes on
  // without reading out of range.
  ADD_FAILURE() << "no entry " << name11;
  return root_offset;
}

// A boot sector with the given parameter block, followed by zeros up to
// image_bytes.
std::string made_up_disk(uint32_t bytes_per_sector, uint32_t sectors_per_cluster,
                         uint32_t fat_count, uint32_t root_entries, uint32_t sectors_per_fat,
                         uint32_t total_sectors, size_t image_bytes) {
  // Fills in the standard BIOS parameter block offsets: 11 bytes per sector, 13 sectors per
  // cluster, 14 reserved sectors (1), 16 FAT count, 17 root entries, 21 media byte, 22 sectors per
  // FAT, and the 32-bit total at 32. The 16-bit total at 19 stays zero, so the 32-bit one counts.
  // The 0xAA55 signature goes at 510.
  std::string disk(image_bytes, '\0');
  disk[0] = '\xEB';
  disk[1] = '\x3C';
  disk[2] = '\x90';
  put16(disk, 11, bytes_per_sector);
  disk[13] = static_cast<char>(sectors_per_cluster);
  put16(disk, 14, 1);
  disk[16] = static_cast<char>(fat_count);
  put16(disk, 17, root_entries);
  disk[21] = '\xF0';
  put16(disk, 22, sectors_per_fat);
  put16(disk, 32, total_sectors & 0xFFFF);
  put16(disk, 34, total_sectors >> 16);
  put16(disk, 510, 0xAA55);
  return disk;
}

class hostile_image_test : public ::testing::Test {
public:
  std::string image() const { return prefix.host("a.img"); }

  // Each call mounts the image again from its current bytes on the host.
  std::shared_ptr<volume> mount() const { return mount_image(image()); }

  static std::vector<std::string> names(volume& v, const std::string& path = "") {
    std::vector<entry_info> entries;
    EXPECT_EQ(v.list(path, &entries), 0u);
    std::vector<std::string> out;
    for (const entry_info& e : entries)
      out.push_back(e.name);
    return out;
  }

  // A 1440 KB diskette by mkfs.fat with three files of three clusters each.
  std::string three_files() const {
    // At 512 bytes a cluster, 1500 bytes need three clusters.
    make_image("mkfs.fat", image(), 1440);
    write_with_mtools(image(), "BEFORE.BIN", pattern(1500, 1));
    write_with_mtools(image(), "VICTIM.BIN", pattern(1500, 2));
    write_with_mtools(image(), "AFTER.BIN", pattern(1500, 3));
    return read_host_file(image());
  }

  // Every call on the disk is refused as unrecognized and the disk stays
  // exactly as it was.
  void expect_refused_untouched() const {
    // The image is read before the mount, so any change made by the calls below shows in the size
    // or the bytes.
    std::string before = read_host_file(image());
    std::shared_ptr<volume> v = mount();
    std::vector<entry_info> entries;
    EXPECT_EQ(v->list("", &entries), DWORD(ERROR_UNRECOGNIZED_VOLUME));
    EXPECT_EQ(v->list("DIR", &entries), DWORD(ERROR_UNRECOGNIZED_VOLUME));
    // A 100 KB file would need space in both the FAT and the data area.
    EXPECT_EQ(put(*v, "NEW.TXT", pattern(100 * 1024, 9)), DWORD(ERROR_UNRECOGNIZED_VOLUME));
    EXPECT_EQ(v->make_dir("NEWDIR"), DWORD(ERROR_UNRECOGNIZED_VOLUME));
    EXPECT_EQ(host_size(image()), before.size());
    EXPECT_TRUE(read_host_file(image()) == before);
  }

  temporary_prefix prefix;
};

// -- Volumes that do not fit their disk -----------------------------------

struct disk_case {
  const char* name;
  std::function<std::string(hostile_image_test&)> make;
};

TEST_F(hostile_image_test, volume_larger_than_its_disk_is_unrecognized) {
  const disk_case cases[] = {
      {"truncated_to_10_kb",
       [](hostile_image_test& t) { return t.three_files().substr(0, 10240); }},
      {"truncated_to_20_kb",
       [](hostile_image_test& t) { return t.three_files().substr(0, 20480); }},
      {"truncated_to_300_bytes",
       [](hostile_image_test& t) { return t.three_files().substr(0, 300); }},
      {"claims_2880_kb_in_1440_kb",
       [](hostile_image_test& t) {
         std::string disk = t.three_files();
         // Offset 19 is the 16-bit sector count: 5760 sectors of 512 bytes claim 2880 KB on a 1440
         // KB image.
         put16(disk, 19, 5760);
         return disk;
       }},
      // Listing its directory once asked for 2 GB of memory.
      {"directory_of_4000_clusters_of_512_kb_in_16_kb",
       [](hostile_image_test&) {
         // 4096-byte sectors, 128 to a cluster (512 KB), one FAT of 2 sectors and 128 root entries
         // filling one sector. The root therefore sits at sector 3 and data starts at sector 4,
         // exactly where the 16 KB image ends.
         std::string disk = made_up_disk(4096, 128, 1, 128, 2, 4 + 4000 * 128, 16 * 1024);
         disk.replace(3 * 4096, 11, "DIR        ");
         disk[3 * 4096 + 11] = 0x10;
         // Byte 11 marks the entry as a directory (0x10) and byte 26 starts it at cluster 2.
         put16(disk, 3 * 4096 + 26, 2);
         // Chains clusters 2 to 4001 into the first FAT at sector 1 and ends with 0xFFF: 4000
         // clusters of 512 KB, about 2 GB of directory. The last entry, at byte 4096 + 4001 +
         // 2000, still lies inside the FAT's two sectors.
         for (uint32_t cluster = 2; cluster <= 4001; ++cluster) {
           uint32_t value = cluster == 4001 ? 0xFFF : cluster + 1;
           size_t at = 4096 + cluster + cluster / 2;
           uint32_t pair = get16(disk, at);
           put16(disk, at, cluster & 1 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | value);
         }
         return disk;
       }},
      // Every call once read a FAT of 256 MB and the first write grew the image to it.
      {"fat_of_65535_sectors_of_4096_bytes_in_8_kb",
       [](hostile_image_test&) {
         // One reserved sector, 65535 FAT sectors and one root sector make 65537, then 1000 data
         // sectors. At 4096 bytes each the FAT alone is 256 MB, in an 8 KB image.
         return made_up_disk(4096, 1, 1, 128, 65535, 65537 + 1000, 8 * 1024);
       }},
  };
  for (const disk_case& c : cases) {
    SCOPED_TRACE(c.name);
    write_host_file(image(), c.make(*this));
    expect_refused_untouched();
  }
  // The raw sectors of a truncated image still read, up to its end.
  write_host_file(image(), three_files().substr(0, 10240));
  std::unique_ptr<volume_file> device;
  ASSERT_EQ(mount()->open_device(false, &device), 0u);
  char sector[512];
  uint32_t done = 0;
  // Sector 0 lies inside the 10240 bytes, but offset 10240 is exactly the image's end.
  EXPECT_EQ(device->read_at(0, sector, 512, &done), 0u);
  EXPECT_EQ(device->read_at(10240, sector, 512, &done), DWORD(ERROR_SECTOR_NOT_FOUND));
}

// A FAT12 or FAT16 directory holds at most 65,536 entries, whatever its chain says.
TEST_F(hostile_image_test, directory_longer_than_65536_entries_is_damaged) {
  // FAT16 with one 512-byte sector a cluster, so each cluster of BIG holds 16 entries of 32 bytes.
  make_image("mkfs.fat", image(), 3000, "-F 16 -s 1");
  ASSERT_EQ(run("mmd -i " + shell_quoted(image()) + " ::BIG").status, 0);
  std::string good = read_host_file(image());
  const size_t reserved = get16(good, 14), sectors_per_fat = get16(good, 22);
  // The root follows the reserved sectors and two FATs, counted here in 512-byte sectors.
  const size_t root = (reserved + 2 * sectors_per_fat) * 512;
  size_t entry = root;
  while (good.compare(entry, 11, "BIG        ") != 0)
    entry += 32;
  // BIG's first cluster, read from byte 26 of its entry.
  const uint32_t first = get16(good, entry + 26);
  // 4096 clusters give 65536 entries, just at the limit; 4097 give 65552, one cluster over.
  for (uint32_t clusters : {4096u, 4097u}) {
    SCOPED_TRACE(std::to_string(clusters) + " clusters of 16 entries");
    std::string disk = good;
    for (size_t copy = 0; copy < 2; ++copy) {
      size_t fat = (reserved + copy * sectors_per_fat) * 512;
      for (uint32_t i = 0; i < clusters; ++i)
        put16(disk, fat + (first + i) * 2, i + 1 < clusters ? first + i + 1 : 0xFFFF);
    }
    write_host_file(image(), disk);
    std::vector<entry_info> entries;
    EXPECT_EQ(mount()->list("BIG", &entries),
              clusters * 16 <= 65536 ? ERROR_SUCCESS : DWORD(ERROR_FILE_CORRUPT));
  }
}

// -- Parameter blocks no diskette has -------------------------------------

struct patch_case {
  const char* name;
  size_t at;
  // Decides whether value is stored as one byte or through put16.
  int width; // 1 or 2 bytes
  uint32_t value;
};

TEST_F(hostile_image_test, parameter_blocks_no_diskette_has_are_unrecognized) {
  // Each of these once made a write spread FAT copies over the root
  // directory and the files, or read far past the FAT.
  const patch_case cases[] = {
      {"255_fats", 16, 1, 255},
      {"3_fats", 16, 1, 3},
      {"no_fat", 16, 1, 0},
      {"256_bytes_a_sector", 11, 2, 256},
      {"768_bytes_a_sector", 11, 2, 768},
      {"8192_bytes_a_sector", 11, 2, 8192},
      {"3_sectors_a_cluster", 13, 1, 3},
      {"fat_too_small_for_its_clusters", 22, 2, 1},
      {"fat_far_larger_than_its_clusters_need", 22, 2, 100},
  };
  // Each case patches its own copy of one good image, so no case sees another's change.
  std::string good = three_files();
  for (const patch_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string disk = good;
    if (c.width == 1)
      disk[c.at] = static_cast<char>(c.value);
    else
      put16(disk, c.at, c.value);
    write_host_file(image(), disk);
    expect_refused_untouched();
  }
}

// -- Deleting a file whose chain is damaged ---------------------------------

struct damage_case {
  const char* name;
  // Gets the image and the offset of VICTIM.BIN's root entry; the FAT cases use only the image.
  std::function<void(std::string&, size_t entry)> damage;
};

TEST_F(hostile_image_test, deleting_a_file_with_a_damaged_chain_changes_nothing) {
  // VICTIM.BIN has clusters 5, 6 and 7.
  const damage_case cases[] = {
      {"loop", [](std::string& disk, size_t) { set_fat12(disk, 7, 5); }},
      {"cluster_beyond_the_volume", [](std::string& disk, size_t) { set_fat12(disk, 6, 3000); }},
      {"free_cluster_inside", [](std::string& disk, size_t) { set_fat12(disk, 6, 0); }},
      {"bad_cluster_inside", [](std::string& disk, size_t) { set_fat12(disk, 6, 0xFF7); }},
      {"start_cluster_0xffff",
       [](std::string& disk, size_t entry) { put16(disk, entry + 26, 0xFFFF); }},
  };
  std::string good = three_files();
  size_t entry = root_slot(good, "VICTIM  BIN");
  // BEFORE.BIN holds clusters 2 to 4; this checks VICTIM.BIN starts at 5, so the FAT edits below
  // hit its chain.
  ASSERT_EQ(get16(good, entry + 26), 5u);
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string disk = good;
    c.damage(disk, entry);
    write_host_file(image(), disk);
    // Refusing must leave the image byte-identical, so no part of the chain may be freed before
    // the whole chain is checked.
    EXPECT_EQ(mount()->remove("VICTIM.BIN"), DWORD(ERROR_FILE_CORRUPT));
    EXPECT_TRUE(read_host_file(image()) == disk);
  }
}

// -- The end of a directory -------------------------------------------------

TEST_F(hostile_image_test, new_last_entry_keeps_the_end_marker_behind_it) {
  std::string disk = three_files();
  // VICTIM.BIN's slot becomes the end marker: AFTER.BIN behind it is stale.
  disk[root_slot(disk, "VICTIM  BIN")] = '\0';
  write_host_file(image(), disk);
  std::shared_ptr<volume> v = mount();
  // Listing stops at the zero byte, so AFTER.BIN's slot behind it is not read.
  ASSERT_EQ(names(*v), std::vector<std::string>{"BEFORE.BIN"});

  // Writing NEW.TXT as the new last entry must leave a zero first byte in the slot after it, or
  // mtools would also list the stale AFTER.BIN.
  ASSERT_EQ(put(*v, "NEW.TXT", pattern(700, 4)), 0u);
  EXPECT_EQ(names(*v), (std::vector<std::string>{"BEFORE.BIN", "NEW.TXT"}));
  EXPECT_EQ(list_with_mtools(image()), (std::vector<std::string>{"BEFORE.BIN", "NEW.TXT"}));
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "NEW.TXT"), pattern(700, 4)));
}

// -- Names ------------------------------------------------------------------

TEST_F(hostile_image_test, invalid_long_names_give_way_to_the_short_name) {
  // long_name is stored in long-name slots ahead of FILE.TXT's short entry; listed is the name the
  // volume must show.
  struct name_case {
    const char* name;
    std::u16string long_name;
    const char* listed;
  };
  const name_case cases[] = {
      {"valid", u"A valid long name.txt", "A valid long name.txt"},
      {"unpaired_high_surrogate", u"bad\xD800name.txt", "FILE.TXT"},
      {"unpaired_low_surrogate", u"bad\xDC00name.txt", "FILE.TXT"},
      {"longer_than_255", std::u16string(260, u'x'), "FILE.TXT"},
      {"with_a_slash", u"a/b.txt", "FILE.TXT"},
      {"with_a_control_character", u"a\x01b.txt", "FILE.TXT"},
  };
  make_image("mkfs.fat", image(), 1440);
  write_with_mtools(image(), "FILE.TXT", pattern(100, 1));
  std::string good = read_host_file(image());
  // FILE.TXT's short entry, taken from the first root slot of the fresh image.
  std::string entry = good.substr(root_offset, 32);
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string slots = long_name_slots(c.long_name, entry) + entry;
    std::string disk = good;
    // The long-name slots overwrite the root from its first slot, with the short entry placed
    // after them.
    disk.replace(root_offset, slots.size(), slots);
    write_host_file(image(), disk);
    std::shared_ptr<volume> v = mount();
    EXPECT_EQ(names(*v), std::vector<std::string>{c.listed});
    std::unique_ptr<volume_file> file;
    // Whichever name is listed must also open the file.
    EXPECT_EQ(v->open(c.listed, false, open_disposition::open_existing, &file), 0u);
  }
}

TEST_F(hostile_image_test, short_names_come_from_the_oem_code_page) {
  make_image("mkfs.fat", image(), 1440);
  write_with_mtools(image(), "MXLL.TXT", pattern(100, 1));
  write_with_mtools(image(), "BLANK.TXT", pattern(100, 2));
  write_with_mtools(image(), "KEEP.TXT", pattern(100, 3));
  std::string disk = read_host_file(image());
  disk[root_slot(disk, "MXLL    TXT") + 1] = '\x9A'; // "Ü"
  disk.replace(root_slot(disk, "BLANK   TXT"), 11, "           ");
  write_host_file(image(), disk);
  std::shared_ptr<volume> v = mount();
  // An all-blank name can be neither shown nor opened: it is not listed.
  EXPECT_EQ(names(*v), (std::vector<std::string>{"M\xC3\x9CLL.TXT", "KEEP.TXT"}));
  std::unique_ptr<volume_file> file;
  EXPECT_EQ(v->open("M\xC3\x9CLL.TXT", false, open_disposition::open_existing, &file), 0u);
}

} // namespace
