// The program's file classes on a floppy drive of the machine, judged by
// mtools and fsck.fat.
#include "floppy_tools.h"
#include "temporary_machine.h"

#include "payload/global_file_space.h"
#include "payload/win32_file.h"
#include "platform/volumes/volume.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

using namespace floppy_tools;

namespace {

// Write size for write_in_chunks: a 61000-byte file goes out as a 32768-byte piece and then a
// 28232-byte one.
constexpr uint32_t chunk = 32 * 1024;
// Free bytes the tests count on for a blank 1440 KB image from the setup's formatter;
// disk_is_filled_to_its_last_byte takes from it the room a one-byte file uses.
constexpr uint32_t blank_1440_free_bytes = 2847 * 512;

// Each test gets a fresh temporary prefix, a.img formatted as a 1440 KB diskette, and a machine
// whose drives A and B are diskettes backed by a.img and b.img. b.img is not made here, and the
// tests expect drive B to report not_ready.
class floppy_file_classes_test : public ::testing::Test {
protected:
  void SetUp() override {
    // The image is formatted before the machine is made current, and a nonzero result stops the
    // test before any drive is used.
    ASSERT_EQ(platform::format_floppy_image(image(), 1440), 0u);
    platform::machine::make_current(
        prefix.load(machine_ini("A = floppy:a.img\nB = floppy:b.img\n")));
  }

  // Host path of the image behind drive A, which fsck.fat and the mtools helpers read directly.
  std::string image() const { return prefix.host("a.img"); }

  // Writes content in 32 KB pieces as the build does; the bytes that went.
  static uint64_t write_in_chunks(output_file* file, const std::string& content) {
    uint64_t total = 0;
    for (size_t at = 0; at < content.size(); at += chunk) {
      // The last piece is the remainder: for 61000 bytes, at = 32768 gives min(32768, 28232) =
      // 28232.
      uint32_t piece = static_cast<uint32_t>(std::min<size_t>(chunk, content.size() - at));
      uint32_t count = 0;
      file->write(content.data() + at, piece, &count);
      total += count;
      // A short piece means the disk is full or the write failed, so the loop stops there and
      // total counts only bytes that went: with 1000 bytes of room left, a 32768-byte piece
      // returns count 1000 and the loop ends.
      if (count != piece)
        break;
    }
    return total;
  }

  // Owns the temporary host directory; image() and the machine ini both resolve their paths under
  // it.
  temporary_prefix prefix;
};

TEST_F(floppy_file_classes_test, boot_files_go_onto_a_blank_diskette) {
  // The sizes add up to 1327777 bytes, which fits in the 1457664 free bytes of a blank 1440 KB
  // image.
  const std::pair<const char*, size_t> files[] = {
      {"kelvane.sys", 23456}, {"kelvane.cfg", 321},   {"splash.run", 61000},
      {"mouse.com", 14000},   {"ramdisk.exe", 29000}, {"volmo1.bin", 1200000},
  };
  // Seeds 1 to 6 follow file order; the checking loop resets seed and repeats the same increments,
  // so each file is compared with the pattern it was written with.
  uint32_t seed = 0;
  for (const auto& [name, size] : files) {
    std::unique_ptr<output_file> file(
        global_file_space->create((std::string("A:\\") + name).c_str()));
    ASSERT_NE(file, nullptr) << name;
    EXPECT_EQ(write_in_chunks(file.get(), pattern(size, ++seed)), size);
    // flush comes before error is read, so anything the flush reports is counted.
    file->flush();
    EXPECT_EQ(file->error, file_ok);
  }
  // An empty string means fsck.fat exited with status 0.
  EXPECT_EQ(fsck_problems(image()), "");
  std::vector<std::string> expected;
  seed = 0;
  for (const auto& [name, size] : files) {
    expected.push_back(name);
    EXPECT_TRUE(same_bytes(read_with_mtools(image(), name), pattern(size, ++seed))) << name;
  }
  // Compared as an ordered vector, so mtools must list the names in the order they were created.
  EXPECT_EQ(list_with_mtools(image()), expected);

  // And back through the file classes, by any letter case.
  std::unique_ptr<input_file> back(global_file_space->open_read("a:\\KELVANE.SYS"));
  ASSERT_NE(back, nullptr);
  // 23456 with seed 1, as kelvane.sys was written above.
  EXPECT_EQ(back->size(), 23456);
  std::string content(23456, '\0');
  uint32_t count = 0;
  back->read(content.data(), 23456, &count);
  EXPECT_EQ(count, 23456u);
  EXPECT_TRUE(same_bytes(content, pattern(23456, 1)));
}

TEST_F(floppy_file_classes_test, disk_is_filled_to_its_last_byte) {
  write_with_mtools(image(), "SMALL.TXT", "x");
  // The one-byte SMALL.TXT takes 512 bytes, leaving 1457664 - 512 = 1457152 bytes, well short of
  // the 2097152-byte content below.
  uint32_t room = blank_1440_free_bytes - 512;
  std::unique_ptr<output_file> file(global_file_space->create("A:\\FILL.BIN"));
  ASSERT_NE(file, nullptr);
  std::string content = pattern(2 * 1024 * 1024, 5);
  // Running out of room shows only as a short count; error stays file_ok.
  EXPECT_EQ(write_in_chunks(file.get(), content), room);
  EXPECT_EQ(file->error, file_ok);

  // A single large write ends short the same way.
  file->truncate(0);
  // Truncating to zero gives the space back, so the single 2097152-byte write can again fill
  // exactly room bytes.
  uint32_t count = 0;
  file->write(content.data(), static_cast<uint32_t>(content.size()), &count);
  EXPECT_EQ(count, room);
  EXPECT_EQ(file->error, file_ok);
  // Closing the file before fsck.fat and mtools read the image.
  file.reset();

  EXPECT_EQ(fsck_problems(image()), "");
  EXPECT_TRUE(same_bytes(read_with_mtools(image(), "FILL.BIN"), content.substr(0, room)));
  // mdir reports the free space; " 0 bytes free" confirms that no room is left.
  command_result free = run("mdir -i " + shell_quoted(image()) + " ::");
  EXPECT_NE(free.output.find(" 0 bytes free"), std::string::npos) << free.output;
}

TEST_F(floppy_file_classes_test, failed_writes_leave_the_disk_clean) {
  std::string content = pattern(300000, 6);
  std::unique_ptr<output_file> file(global_file_space->create("A:\\PART.BIN"));
  ASSERT_NE(file, nullptr);
  uint32_t count = 0;
  file->write(content.data(), 100000, &count);
  ASSERT_EQ(count, 100000u);

  // With the image file read-only on the host, the write moves nothing, reports write_protected
  // and leaves the image consistent.
  chmod(image().c_str(), 0444);
  file->write(content.data() + 100000, 100000, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(file->error, write_protected);
  EXPECT_EQ(fsck_problems(image()), "");

  chmod(image().c_str(), 0644);
  // The test clears error itself before writing again to the now writable image.
  file->error = file_ok;
  file->write(content.data() + 100000, 100000, &count);
  EXPECT_EQ(count, 100000u);

  // Renaming the image on the host takes the diskette away, so the next write reports not_ready.
  ASSERT_EQ(std::rename(image().c_str(), prefix.host("out.img").c_str()), 0);
  file->write(content.data() + 200000, 100000, &count);
  EXPECT_EQ(file->error, not_ready);
  file.reset();
  EXPECT_EQ(fsck_problems(prefix.host("out.img")), "");
  // Only the first two 100000-byte writes reached the disk; the third is absent.
  EXPECT_TRUE(
      same_bytes(read_with_mtools(prefix.host("out.img"), "PART.BIN"), content.substr(0, 200000)));
}

TEST_F(floppy_file_classes_test, diskette_states_map_to_file_errors) {
  // Each failing call returns nullptr and leaves its code in global_file_space->error: no image on
  // B gives not_ready, a missing file open_failed, a missing directory create_failed and a
  // read-only image write_protected.
  EXPECT_EQ(global_file_space->create("B:\\X.TXT"), nullptr);
  EXPECT_EQ(global_file_space->error, not_ready);
  EXPECT_EQ(global_file_space->open_read("A:\\MISSING.TXT"), nullptr);
  EXPECT_EQ(global_file_space->error, open_failed);
  EXPECT_EQ(global_file_space->create("A:\\NODIR\\X.TXT"), nullptr);
  EXPECT_EQ(global_file_space->error, create_failed);
  chmod(image().c_str(), 0444);
  EXPECT_EQ(global_file_space->create("A:\\X.TXT"), nullptr);
  EXPECT_EQ(global_file_space->error, write_protected);
  // Opening for reading on the empty drive B also reports not_ready rather than open_failed.
  std::unique_ptr<input_file> unreadable(global_file_space->open_read("B:\\X.TXT"));
  EXPECT_EQ(global_file_space->error, not_ready);
}

TEST_F(floppy_file_classes_test, share_modes_hold_on_the_diskette) {
  std::unique_ptr<output_file> writer(global_file_space->create("A:\\SHARED.TXT"));
  ASSERT_NE(writer, nullptr);
  // While the writer holds the file, both opening it by another letter case and deleting it fail
  // with ERROR_SHARING_VIOLATION as the last error.
  EXPECT_EQ(global_file_space->open_read("a:\\shared.txt"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  global_file_space->remove("A:\\SHARED.TXT");
  EXPECT_EQ(global_file_space->error, delete_failed);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  writer.reset();

  // With the writer closed, two readers may share the file, but opening it for writing is refused
  // while they hold it.
  std::unique_ptr<input_file> one(global_file_space->open_read("A:\\SHARED.TXT"));
  std::unique_ptr<input_file> two(global_file_space->open_read("A:\\shared.TXT"));
  EXPECT_NE(one, nullptr);
  EXPECT_NE(two, nullptr);
  EXPECT_EQ(global_file_space->open_write("A:\\SHARED.TXT"), nullptr);
  one.reset();
  two.reset();
  // Rename and remove succeed once no handle is open, and remove finds the new name by a different
  // letter case.
  global_file_space->rename("A:\\SHARED.TXT", "A:\\RENAMED.TXT");
  EXPECT_EQ(global_file_space->error, file_ok);
  global_file_space->remove("A:\\renamed.txt");
  EXPECT_EQ(global_file_space->error, file_ok);
  EXPECT_EQ(fsck_problems(image()), "");
}

TEST_F(floppy_file_classes_test, find_lists_the_diskette) {
  write_with_mtools(image(), "ONE.TXT", "1");
  write_with_mtools(image(), "Long Name.txt", "22");
  global_file_space->make_dir("A:\\SUB");
  ASSERT_EQ(global_file_space->error, file_ok);

  WIN32_FIND_DATAA data;
  // The Win32 find calls read the diskette through the same drive table as the file classes.
  HANDLE find = FindFirstFileA("A:\\*.*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::vector<std::string> names, short_names;
  do {
    names.push_back(data.cFileName);
    short_names.push_back(data.cAlternateFileName);
  } while (FindNextFileA(find, &data));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
  FindClose(find);
  // Entries come in creation order: the two mtools files first, then the directory made by
  // make_dir.
  EXPECT_EQ(names, (std::vector<std::string>{"ONE.TXT", "Long Name.txt", "SUB"}));
  // The short name that goes with the long name written by mtools.
  EXPECT_EQ(short_names[1], "LONGNA~1.TXT");

  find = FindFirstFileA("A:\\SUB\\*.*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  // The first entry of the new subdirectory is ".", which make_dir must have written.
  EXPECT_STREQ(data.cFileName, ".");
  FindClose(find);
  // Searching drive B, which has no image, fails with ERROR_NOT_READY.
  EXPECT_EQ(FindFirstFileA("B:\\*.*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
}

} // namespace
