// Directories the layer keeps from call to call: a name is found as a scan
// of the slots in order would find it, whether or not the directory has long
// names, and a kept directory follows every change to the diskette. Metadata
// written together leaves every byte between as it was.
#include "floppy_tools.h"
#include "temporary_machine.h"

#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

using namespace floppy_tools;
using platform::entry_info;
using platform::volume;

namespace {

std::string slot(const std::string& name11, uint8_t attributes, uint32_t size) {
  std::string s(32, '\0');
  s.replace(0, 11, name11);
  s[11] = static_cast<char>(attributes);
  put16(s, 28, size & 0xFFFF);
  put16(s, 30, size >> 16);
  return s;
}

class directory_lookup_test : public ::testing::Test {
public:
  std::string image() const { return prefix.host("a.img"); }

  // A root directory of awkward slots; sizes tell the entries apart. With
  // with_long_name, one file also has a long name.
  void write_awkward_root(bool with_long_name) const {
    make_image("mkfs.fat", image(), 1440);
    std::string disk = read_host_file(image());
    std::string long_named = slot("LONGNA~1TXT", 0x20, 88);
    std::string slots = slot("LABEL      ", 0x08, 0) + // the volume label
                        slot("LABEL      ", 0x20, 11) + slot("file    txt", 0x20, 22) +
                        slot("DUP     TXT", 0x20, 33) + slot("DUP     TXT", 0x20, 44) +
                        slot("\xE5GAIN   TXT", 0x20, 55) + slot("AGAIN   TXT", 0x20, 66) +
                        (with_long_name ? long_name_slots(u"Long Name.txt", long_named) : "") +
                        long_named + std::string(32, '\0') + // the end marker
                        slot("HIDDEN  TXT", 0x20, 77);
    disk.replace(root_offset, slots.size(), slots);
    write_host_file(image(), disk);
  }

  temporary_prefix prefix;
};

struct lookup_case {
  const char* name;
  DWORD error;
  uint32_t size; // of the entry found
};

// The first entry of the name in slot order, never a label, a deleted slot
// or a slot behind the end marker.
const lookup_case awkward_lookups[] = {
    {"LABEL", ERROR_SUCCESS, 11},
    {"FILE.TXT", ERROR_SUCCESS, 22},
    {"file.txt", ERROR_SUCCESS, 22},
    {"FILE.TXT.", ERROR_SUCCESS, 22},
    {"DUP.TXT", ERROR_SUCCESS, 33},
    {"again.txt", ERROR_SUCCESS, 66},
    {"LONGNA~1.TXT", ERROR_SUCCESS, 88},
    {"HIDDEN.TXT", ERROR_FILE_NOT_FOUND, 0},
    {"NOSUCH.TXT", ERROR_FILE_NOT_FOUND, 0},
    {"no such long name.txt", ERROR_FILE_NOT_FOUND, 0},
};

void expect_lookups(volume& v) {
  for (const lookup_case& c : awkward_lookups) {
    SCOPED_TRACE(c.name);
    entry_info info;
    ASSERT_EQ(v.stat(c.name, &info), c.error);
    if (c.error == ERROR_SUCCESS) {
      EXPECT_EQ(info.size, c.size);
    }
  }
}

TEST_F(directory_lookup_test, names_are_found_as_a_scan_in_slot_order_finds_them) {
  for (bool with_long_name : {false, true}) {
    SCOPED_TRACE(with_long_name ? "with a long name" : "8.3 names only");
    write_awkward_root(with_long_name);
    std::shared_ptr<volume> v = mount_image(image());
    expect_lookups(*v);
    entry_info info;
    EXPECT_EQ(v->stat("long name.TXT", &info), with_long_name ? 0u : DWORD(ERROR_FILE_NOT_FOUND));
    // A second round finds the same in the directory kept from the first.
    expect_lookups(*v);
  }
}

// Removing the only long name leaves a directory of 8.3 names, found the
// same way; a new entry of an existing name is refused.
TEST_F(directory_lookup_test, lookups_hold_while_long_names_come_and_go) {
  write_awkward_root(true);
  std::shared_ptr<volume> v = mount_image(image());
  ASSERT_EQ(v->remove("Long Name.txt"), 0u);
  entry_info info;
  EXPECT_EQ(v->stat("LONGNA~1.TXT", &info), DWORD(ERROR_FILE_NOT_FOUND));
  for (const lookup_case& c : awkward_lookups) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) != "LONGNA~1.TXT") {
      EXPECT_EQ(v->stat(c.name, &info), c.error);
    }
  }
  EXPECT_EQ(v->make_dir("dup.txt"), DWORD(ERROR_ALREADY_EXISTS));

  write_with_mtools(image(), "Another long name.bin", pattern(100, 1));
  EXPECT_EQ(v->stat("ANOTHER LONG NAME.BIN", &info), 0u);
  EXPECT_EQ(v->stat("file.TXT", &info), 0u);
  EXPECT_EQ(info.size, 22u);
}

// A directory removed, its cluster taken by a new one, a directory grown
// over several clusters between file data, slots freed and taken again, a
// directory moved: every lookup and listing follows.
TEST_F(directory_lookup_test, kept_directories_follow_every_change) {
  make_image("mkfs.fat", image(), 1440);
  std::shared_ptr<volume> v = mount_image(image());
  ASSERT_EQ(v->make_dir("OLD"), 0u);
  ASSERT_EQ(put(*v, "OLD\\X.TXT", "x"), 0u);
  ASSERT_EQ(v->remove("OLD\\X.TXT"), 0u);
  ASSERT_EQ(v->remove_dir("OLD"), 0u);
  ASSERT_EQ(v->make_dir("NEW"), 0u);
  entry_info info;
  EXPECT_EQ(v->stat("OLD\\X.TXT", &info), DWORD(ERROR_PATH_NOT_FOUND));
  std::vector<entry_info> entries;
  EXPECT_EQ(v->list("NEW", &entries), 0u);
  EXPECT_TRUE(entries.empty());

  // 16 slots a cluster: 40 files take three clusters, each file one between.
  std::set<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    char name[16];
    snprintf(name, sizeof name, "F%02d.BIN", i);
    ASSERT_EQ(put(*v, std::string("NEW\\") + name, pattern(300, i)), 0u);
    expected.insert(name);
  }
  for (int i = 0; i < 40; i += 3) {
    char name[16];
    snprintf(name, sizeof name, "F%02d.BIN", i);
    ASSERT_EQ(v->remove(std::string("NEW\\") + name), 0u);
    expected.erase(name);
  }
  for (int i = 0; i < 10; ++i) {
    char name[16];
    snprintf(name, sizeof name, "G%02d.BIN", i);
    ASSERT_EQ(put(*v, std::string("NEW\\") + name, pattern(300, 100 + i)), 0u);
    expected.insert(name);
  }
  for (const std::string& name : expected)
    EXPECT_EQ(v->stat("NEW\\" + name, &info), 0u) << name;
  EXPECT_EQ(v->stat("NEW\\F00.BIN", &info), DWORD(ERROR_FILE_NOT_FOUND));

  ASSERT_EQ(v->make_dir("TOP"), 0u);
  ASSERT_EQ(v->rename("NEW", "TOP\\MOVED"), 0u);
  EXPECT_EQ(v->stat("NEW\\F01.BIN", &info), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(v->stat("TOP\\MOVED\\F01.BIN", &info), 0u);
  std::vector<std::string> listed = list_with_mtools(image(), "TOP/MOVED");
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "TOP/MOVED/G09.BIN"), pattern(300, 109)));
}

// The FAT copies and the entry go out in one host write, with the sectors
// between as the disk holds them: a second FAT that differs from the first
// where nothing changed keeps its difference.
TEST_F(directory_lookup_test, metadata_written_together_leaves_the_bytes_between_alone) {
  make_image("mkfs.fat", image(), 1440);
  std::string disk = read_host_file(image());
  const size_t odd_byte = fat_offset + fat_copy_bytes + 8 * 512 + 100; // FAT 2, last sector
  disk[odd_byte] = '\x5A';
  write_host_file(image(), disk);
  std::string before = read_host_file(image());

  std::shared_ptr<volume> v = mount_image(image());
  ASSERT_EQ(put(*v, "NEW.BIN", pattern(1500, 7)), 0u); // clusters 2, 3 and 4
  std::string after = read_host_file(image());
  ASSERT_EQ(after.size(), before.size());

  auto changeable = [](size_t at) {
    for (size_t copy = 0; copy < 2; ++copy) {
      size_t fat = fat_offset + copy * fat_copy_bytes;
      if (at >= fat + 3 && at < fat + 8) // the entries of clusters 2 to 4
        return true;
    }
    return (at >= root_offset && at < root_offset + 32) ||
           (at >= data_offset && at < data_offset + 3 * 512);
  };
  for (size_t at = 0; at < after.size(); ++at)
    if (after[at] != before[at]) {
      EXPECT_TRUE(changeable(at)) << "byte " << at << " changed";
    }
  EXPECT_EQ(after[odd_byte], '\x5A');
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "NEW.BIN"), pattern(1500, 7)));
}

} // namespace
