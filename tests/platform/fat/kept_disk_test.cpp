// What the layer keeps of a diskette between calls never outlives the
// diskette: changes made by mtools, a replaced image, raw sector writes and
// other handles are all seen at the next call, through an open handle too.
#include "floppy_tools.h"
#include "temporary_machine.h"

#include "platform/volumes/volume.h"
#include "platform/win32.h"
#include "platform/win32/win32_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace floppy_tools;
using platform::entry_info;
using platform::open_disposition;
using platform::volume;
using platform::volume_file;

namespace {

class kept_disk_test : public ::testing::Test {
protected:
  void SetUp() override {
    make_image("mkfs.fat", image(), 1440);
    ASSERT_EQ(run("mmd -i " + shell_quoted(image()) + " ::SUB").status, 0);
    DWORD error = 1;
    disk = platform::open_floppy_volume(image(), &error);
    ASSERT_EQ(error, 0u);
  }

  std::string image(const std::string& name = "a.img") const { return prefix.host(name); }

  DWORD write(volume_file& file, uint32_t at, const std::string& data) {
    uint32_t done = 0;
    return file.write_at(at, data.data(), static_cast<uint32_t>(data.size()), &done);
  }

  DWORD put(const std::string& path, const std::string& content) {
    return floppy_tools::put(*disk, path, content);
  }

  std::vector<std::string> names(const std::string& path = "") {
    std::vector<entry_info> entries;
    EXPECT_EQ(disk->list(path, &entries), 0u);
    std::vector<std::string> out;
    for (const entry_info& e : entries)
      out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
  }

  void mtools(const std::string& command, const std::string& arguments) {
    command_result done = run(command + " -i " + shell_quoted(image()) + " " + arguments);
    ASSERT_EQ(done.status, 0) << command << "\n" << done.output;
  }

  temporary_prefix prefix;
  std::shared_ptr<volume> disk;
};

// mcopy takes the clusters the layer last saw free; the handle's next
// allocation must come from the FAT as mcopy left it, not as it was.
TEST_F(kept_disk_test, clusters_taken_by_mtools_between_two_writes_of_a_handle_stay_theirs) {
  std::unique_ptr<volume_file> file;
  ASSERT_EQ(disk->open("SUB\\GROWING.BIN", true, open_disposition::create_new, &file), 0u);
  std::string ours = pattern(30000, 1), theirs = pattern(20000, 2);
  ASSERT_EQ(write(*file, 0, ours.substr(0, 10000)), 0u);
  write_with_mtools(image(), "SUB/THEIRS.BIN", theirs);
  ASSERT_EQ(write(*file, 10000, ours.substr(10000)), 0u);
  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "SUB/GROWING.BIN"), ours));
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "SUB/THEIRS.BIN"), theirs));
}

// Directory slots mtools filled, renamed or freed since the layer last read
// the directory: a new entry goes to a free slot of the directory as it is.
TEST_F(kept_disk_test, directories_changed_by_mtools_are_read_again) {
  ASSERT_EQ(put("SUB\\FIRST.TXT", "first"), 0u);
  ASSERT_EQ(put("ROOT.TXT", "root"), 0u);
  EXPECT_EQ(names("SUB"), (std::vector<std::string>{"FIRST.TXT"}));

  write_with_mtools(image(), "SUB/MTOOLS.TXT", "from mtools");
  mtools("mren", "::ROOT.TXT ::RENAMED.TXT");
  mtools("mdel", "::SUB/FIRST.TXT");
  EXPECT_EQ(names("SUB"), (std::vector<std::string>{"MTOOLS.TXT"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"RENAMED.TXT", "SUB"}));
  entry_info info;
  EXPECT_EQ(disk->stat("ROOT.TXT", &info), DWORD(ERROR_FILE_NOT_FOUND));

  ASSERT_EQ(put("SUB\\SECOND.TXT", "second"), 0u);
  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_EQ(read_with_mtools(image(), "SUB/MTOOLS.TXT"), "from mtools");
  EXPECT_EQ(read_with_mtools(image(), "SUB/SECOND.TXT"), "second");
  EXPECT_EQ(read_with_mtools(image(), "RENAMED.TXT"), "root");
}

// Rewritten in place (same inode, same size) or replaced by rename, at once
// after the layer's last call: either way another diskette.
TEST_F(kept_disk_test, an_image_rewritten_or_replaced_at_once_is_another_diskette) {
  make_image("mformat", image("other.img"), 1440);
  write_with_mtools(image("other.img"), "OTHER.TXT", "other diskette");
  std::string other = read_host_file(image("other.img"));
  std::string first = read_host_file(image());

  ASSERT_EQ(put("MINE.TXT", "mine"), 0u);
  write_host_file(image(), other);
  EXPECT_EQ(names(), (std::vector<std::string>{"OTHER.TXT"}));

  write_host_file(image(), first);
  ASSERT_EQ(put("MINE.TXT", "mine again"), 0u);
  ASSERT_EQ(std::rename(image("other.img").c_str(), image().c_str()), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"OTHER.TXT"}));
  ASSERT_EQ(put("NEW.TXT", "new"), 0u);
  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_EQ(read_with_mtools(image(), "OTHER.TXT"), "other diskette");
}

// An open handle whose diskette was rewritten in place with the same bytes
// but for its file: the handle follows the file as the disk now holds it.
TEST_F(kept_disk_test, a_handle_reads_what_mtools_wrote_since_its_last_call) {
  ASSERT_EQ(put("DATA.BIN", pattern(5000, 3)), 0u);
  std::unique_ptr<volume_file> file;
  ASSERT_EQ(disk->open("DATA.BIN", false, open_disposition::open_existing, &file), 0u);
  std::string seen(5000, '\0');
  uint32_t done = 0;
  ASSERT_EQ(file->read_at(0, seen.data(), 5000, &done), 0u);

  // mcopy -o writes the new content over the old file in the same entry.
  write_with_mtools(image(), "DATA.BIN", pattern(9000, 4));
  int64_t size = 0;
  EXPECT_EQ(file->size(&size), 0u);
  EXPECT_EQ(size, 9000);
  seen.assign(9000, '\0');
  EXPECT_EQ(file->read_at(0, seen.data(), 9000, &done), 0u);
  EXPECT_TRUE(same_bytes(seen, pattern(9000, 4)));
}

// Through the Windows calls: two handles on files of one directory, a raw
// sector write through "\\.\A:" in between, and every step fsck-clean.
TEST_F(kept_disk_test, two_handles_and_raw_sectors_on_one_diskette) {
  platform::machine::make_current(prefix.load(machine_ini("A = floppy:a.img\n")));
  HANDLE one = CreateFileA("A:\\SUB\\ONE.BIN", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  HANDLE two = CreateFileA("A:\\SUB\\TWO.BIN", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(one, INVALID_HANDLE_VALUE);
  ASSERT_NE(two, INVALID_HANDLE_VALUE);
  std::string a = pattern(40000, 5), b = pattern(40000, 6);
  DWORD done = 0;
  for (size_t at = 0; at < a.size(); at += 8000) {
    ASSERT_TRUE(WriteFile(one, a.data() + at, 8000, &done, nullptr));
    ASSERT_TRUE(WriteFile(two, b.data() + at, 8000, &done, nullptr));
    ASSERT_EQ(fsck_problems(image()), "") << "after " << at + 8000 << " bytes each";
  }

  // The volume label goes into the root's first slot through the raw disk.
  HANDLE raw = CreateFileA("\\\\.\\A:", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(raw, INVALID_HANDLE_VALUE);
  std::string sector(512, '\0');
  SetFilePointer(raw, 19 * 512, nullptr, FILE_BEGIN);
  ASSERT_TRUE(ReadFile(raw, sector.data(), 512, &done, nullptr));
  ASSERT_EQ(sector.substr(0, 11), "SUB        ");
  sector.replace(0, 11, "SUBDIR     ");
  SetFilePointer(raw, 19 * 512, nullptr, FILE_BEGIN);
  ASSERT_TRUE(WriteFile(raw, sector.data(), 512, &done, nullptr));
  CloseHandle(raw);

  EXPECT_EQ(GetFileAttributesA("A:\\SUB"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("A:\\SUBDIR\\ONE.BIN"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(WriteFile(one, "end", 3, &done, nullptr));
  CloseHandle(one);
  CloseHandle(two);
  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "SUBDIR/ONE.BIN"), a + "end"));
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "SUBDIR/TWO.BIN"), b));
}

} // namespace
