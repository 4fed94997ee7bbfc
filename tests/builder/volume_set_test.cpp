// copy_file writing a source as a volume set: headers, checksums and set
// identifiers read back with mtools; on an image drive each further
// diskette is the next image beside the first, made at the prompt's OK.
#include "build_test_support.h"
#include "test_loop_device.h"

#include "builder/build_texts.h"
#include "builder/copy_file.h"
#include "payload/global_file_space.h"
#include "payload/zip_file.h"
#include "platform/host/disk_test_hook.h"
#include "platform/host/host_calls.h"
#include "platform/machine/machine.h"
#include "platform/win32/win32_errors.h"

#include <zlib.h>

#include <filesystem>
#include <linux/fs.h>
#include <memory>
#include <unistd.h>

using namespace floppy_tools;
namespace fs = std::filesystem;
using strings = std::vector<std::string>;

namespace {

uint32_t adler_of(const std::string& data) {
  return static_cast<uint32_t>(
      adler32(1, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::function<DWORD(const std::string&, uint64_t, const void*, size_t)> on_write;

DWORD watch_write(const std::string& path, uint64_t offset, const void* data, size_t length) {
  return on_write ? on_write(path, offset, data, length) : 0;
}

class volume_set_test : public diskette_test {
protected:
  void SetUp() override {
    diskette_test::SetUp();
    on_write = nullptr;
    platform::set_disk_write_hook(watch_write);
  }
  void TearDown() override {
    on_write = nullptr;
    free_copy_buffer();
    diskette_test::TearDown();
  }

  // Writes source as "A:\volmo1.bin", ... and answers boxes as set up.
  uint8_t write_set(const std::string& source) {
    prefix.put("drive_c/source.exe", source);
    std::unique_ptr<input_file> file(global_file_space->open_read("C:\\source.exe"));
    EXPECT_TRUE(file);
    uint8_t kind = copy_file(file.get(), "volmo.exe", "A:\\", "A:\\volmo", true);
    EXPECT_TRUE(boxes.all_answered());
    return kind;
  }

  // Diskette number of the set: "a.img", "a-2.img", ...
  std::string set_image(uint32_t number) const {
    return number == 1 ? image() : prefix.host("a-" + std::to_string(number) + ".img");
  }

  // The prompt for diskette number, which names its image.
  std::string next_prompt(uint32_t number) const {
    return expected_text(build_text::next_diskette, std::to_string(number)) + "\n\n" +
           set_image(number);
  }

  // The volumes over all images of the set.
  std::vector<volume_info> volumes() {
    std::vector<std::string> disks;
    for (uint32_t number = 1; fs::exists(set_image(number)); ++number)
      disks.push_back(set_image(number));
    std::vector<volume_info> found;
    for (size_t i = 0; i < disks.size(); ++i) {
      expect_sound_diskette(disks[i]);
      std::string name = "volmo" + std::to_string(i + 1) + ".bin";
      strings files = list_with_mtools(disks[i]);
      EXPECT_EQ(files, strings{name});
      found.push_back(parse_volume(read_with_mtools(disks[i], name)));
    }
    return found;
  }

  box_answers boxes;
};

TEST_F(volume_set_test, small_source_makes_one_volume) {
  format();
  std::string source = pattern(50000, 11);
  EXPECT_EQ(write_set(source), file_ok);
  std::string file = read_with_mtools(image(), "volmo1.bin");
  ASSERT_EQ(file.size(), 28 + source.size());
  volume_info v = parse_volume(file);
  EXPECT_EQ(v.magic, 0xE5A6203Cu);
  EXPECT_EQ(file.substr(0, 4), std::string("\x3C\x20\xA6\xE5"));
  EXPECT_EQ(v.number, 1u);
  EXPECT_EQ(v.length, source.size());
  EXPECT_EQ(v.checksum, adler_of(source));
  EXPECT_EQ(v.total, source.size());
  EXPECT_TRUE(same_bytes(v.data, source));
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(volume_set_test, empty_source_makes_a_header_only) {
  format();
  EXPECT_EQ(write_set(""), file_ok);
  std::string file = read_with_mtools(image(), "volmo1.bin");
  ASSERT_EQ(file.size(), 28u);
  volume_info v = parse_volume(file);
  EXPECT_EQ(v.number, 1u);
  EXPECT_EQ(v.length, 0u);
  EXPECT_EQ(v.checksum, 1u);
  EXPECT_EQ(v.total, 0u);
}

TEST_F(volume_set_test, large_source_spans_images_of_one_set) {
  format("mformat", 720);
  std::string source = pattern(1600000, 12);
  boxes.ok();
  boxes.ok();
  EXPECT_EQ(write_set(source), file_ok);
  EXPECT_EQ(boxes.seen, (strings{next_prompt(2), next_prompt(3)}));
  for (uint32_t number : {2, 3})
    EXPECT_EQ(fs::file_size(set_image(number)), 720u * 1024);
  std::vector<volume_info> set = volumes();
  ASSERT_EQ(set.size(), 3u);
  std::string joined;
  for (size_t i = 0; i < set.size(); ++i) {
    EXPECT_EQ(set[i].magic, 0xE5A6203Cu);
    EXPECT_EQ(set[i].number, i + 1);
    EXPECT_EQ(set[i].set_id, set[0].set_id);
    EXPECT_EQ(set[i].length, set[i].data.size());
    EXPECT_EQ(set[i].checksum, adler_of(set[i].data));
    EXPECT_GT(set[i].length, 0u);
    joined += set[i].data;
  }
  EXPECT_EQ(set[0].total, source.size());
  EXPECT_TRUE(same_bytes(joined, source));

  // A second set of the same source: the same data, another identifier.
  // The drive holds the set's last image now, as a drive its last diskette.
  platform::machine::current().set_drive('A', {platform::drive_kind::floppy, image()});
  format("mformat", 2880);
  EXPECT_EQ(write_set(source), file_ok);
  volume_info again = parse_volume(read_with_mtools(image(), "volmo1.bin"));
  EXPECT_NE(again.set_id, set[0].set_id);
  EXPECT_TRUE(same_bytes(again.data, source));
}

TEST_F(volume_set_test, declining_the_next_diskette_cancels_without_more_boxes) {
  format("mformat", 720);
  boxes.escape();
  EXPECT_EQ(write_set(pattern(800000, 13)), cancelled);
  EXPECT_EQ(boxes.seen, strings{next_prompt(2)});
  expect_sound_diskette(image());
  EXPECT_FALSE(fs::exists(set_image(2)));
}

// What lies where the next image goes is taken only when it is a blank
// diskette image; anything else stays as it is and the set ends.
TEST_F(volume_set_test, the_next_image_never_overwrites_a_file) {
  format("mformat", 720);
  std::string source = pattern(800000, 17);
  write_host_file(set_image(2), "Notizen, keine Diskette.\n");
  boxes.ok(); // the prompt
  boxes.ok(); // the failure to make the image
  EXPECT_EQ(write_set(source), cancelled);
  EXPECT_EQ(boxes.seen,
            (strings{next_prompt(2), expected_text(build_text::create_failed, set_image(2))}));
  EXPECT_EQ(read_host_file(set_image(2)), "Notizen, keine Diskette.\n");
  expect_sound_diskette(image());

  // A blank diskette image there is used.
  make_image("mkfs.fat", set_image(2), 720);
  format("mformat", 720);
  boxes.ok();
  EXPECT_EQ(write_set(source), file_ok);
  std::vector<volume_info> set = volumes();
  ASSERT_EQ(set.size(), 2u);
  EXPECT_TRUE(same_bytes(set[0].data + set[1].data, source));
}

// The next image of an earlier set holds only its volume files: a second
// build of the set takes it again, as the command line does.
TEST_F(volume_set_test, a_second_set_takes_the_earlier_sets_next_image) {
  format("mformat", 720);
  std::string source = pattern(800000, 18);
  boxes.ok();
  ASSERT_EQ(write_set(source), file_ok);
  const uint32_t first_set = volumes()[0].set_id;
  platform::machine::current().set_drive('A', {platform::drive_kind::floppy, image()});
  format("mformat", 720);
  boxes.ok();
  EXPECT_EQ(write_set(source), file_ok);
  EXPECT_EQ(boxes.seen, (strings{next_prompt(2), next_prompt(2)}));
  std::vector<volume_info> set = volumes();
  ASSERT_EQ(set.size(), 2u);
  EXPECT_NE(set[0].set_id, first_set);
  EXPECT_EQ(set[1].set_id, set[0].set_id);
  EXPECT_TRUE(same_bytes(set[0].data + set[1].data, source));

  // A file beside the volume files is no earlier set's: it stays.
  write_with_mtools(set_image(2), "NOTES.TXT", "Notizen\n");
  platform::machine::current().set_drive('A', {platform::drive_kind::floppy, image()});
  format("mformat", 720);
  boxes.ok();
  boxes.ok();
  EXPECT_EQ(write_set(source), cancelled);
  EXPECT_EQ(boxes.seen.back(), expected_text(build_text::create_failed, set_image(2)));
  EXPECT_EQ(read_with_mtools(set_image(2), "NOTES.TXT"), "Notizen\n");
}

TEST_F(volume_set_test, cancel_at_the_redo_question_cancels) {
  format("mformat", 720);
  boxes.ok(); // the next image
  bool armed = false;
  boxes.ok();     // the failure
  boxes.cancel(); // the redo question
  std::string source = pattern(800000, 14);
  on_write = [&](const std::string& disk, uint64_t, const void* data, size_t length) -> DWORD {
    if (disk == image() || armed || length < 512 ||
        source.find(std::string(static_cast<const char*>(data), 16)) == std::string::npos)
      return 0;
    armed = true;
    return ERROR_WRITE_FAULT;
  };
  EXPECT_EQ(write_set(source), cancelled);
  EXPECT_EQ(boxes.seen.size(), 3u);
  EXPECT_TRUE(list_with_mtools(set_image(2)).empty());
  expect_sound_diskette(set_image(2));
}

// A write that fails on the second diskette loses that volume only: it is
// deleted, the failure shown, and the same volume written again.
TEST_F(volume_set_test, lost_later_volume_is_redone) {
  format("mformat", 720);
  boxes.ok(); // the next image
  std::string source = pattern(800000, 15);
  bool failed = false;
  on_write = [&](const std::string& disk, uint64_t, const void* data, size_t length) -> DWORD {
    if (disk == image() || failed || length < 512 ||
        source.find(std::string(static_cast<const char*>(data), 16)) == std::string::npos)
      return 0;
    failed = true;
    return ERROR_WRITE_FAULT;
  };
  boxes.ok();
  boxes.ok();
  EXPECT_EQ(write_set(source), file_ok);
  EXPECT_EQ(boxes.seen,
            (strings{next_prompt(2), expected_text(build_text::file_unwritten, "A:\\volmo2.bin"),
                     expected_text(build_text::redo_diskette)}));
  std::vector<volume_info> set = volumes();
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[1].set_id, set[0].set_id);
  EXPECT_EQ(set[1].number, 2u);
  EXPECT_TRUE(same_bytes(set[0].data + set[1].data, source));
}

// The final header of volume 2, as it is written when the volume is
// finished: the write fails once, as a device does that only reports an
// error when the volume is flushed.
bool fails_volume_2_finished(bool* failed, const void* data, size_t length) {
  const uint8_t* header = static_cast<const uint8_t*>(data);
  if (*failed || length < 20 || header[0] != 0x3C || header[1] != 0x20 || header[2] != 0xA6 ||
      header[3] != 0xE5 || header[8] != 2 || (header[12] | header[13] | header[14]) == 0)
    return false;
  *failed = true;
  return true;
}

// Volume 2, lost when it is finished after data of several writes went
// into it, is written again from what was kept of it: at the end of the
// source as well as when the diskette ran full in the middle of it.
TEST_F(volume_set_test, later_volume_lost_at_the_end_of_the_source_is_redone) {
  format("mformat", 720);
  const std::string source = pattern(800000, 18);
  bool failed = false;
  on_write = [&](const std::string& disk, uint64_t, const void* data, size_t length) -> DWORD {
    return disk == set_image(2) && fails_volume_2_finished(&failed, data, length)
               ? ERROR_WRITE_FAULT
               : 0;
  };
  boxes.ok();
  boxes.ok();
  boxes.ok();
  EXPECT_EQ(write_set(source), file_ok);
  EXPECT_TRUE(failed);
  EXPECT_EQ(boxes.seen,
            (strings{next_prompt(2), expected_text(build_text::file_unwritten, "A:\\volmo2.bin"),
                     expected_text(build_text::redo_diskette)}));
  std::vector<volume_info> set = volumes();
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[1].set_id, set[0].set_id);
  EXPECT_TRUE(same_bytes(set[0].data + set[1].data, source));
}

TEST_F(volume_set_test, later_volume_lost_when_full_is_redone_before_the_next) {
  format("mformat", 720);
  const std::string source = pattern(1600000, 19);
  bool failed = false;
  on_write = [&](const std::string& disk, uint64_t, const void* data, size_t length) -> DWORD {
    return disk == set_image(2) && fails_volume_2_finished(&failed, data, length)
               ? ERROR_WRITE_FAULT
               : 0;
  };
  for (int box = 0; box < 4; ++box)
    boxes.ok();
  EXPECT_EQ(write_set(source), file_ok);
  EXPECT_TRUE(failed);
  EXPECT_EQ(boxes.seen,
            (strings{next_prompt(2), expected_text(build_text::file_unwritten, "A:\\volmo2.bin"),
                     expected_text(build_text::redo_diskette), next_prompt(3)}));
  std::vector<volume_info> set = volumes();
  ASSERT_EQ(set.size(), 3u);
  EXPECT_EQ(set[2].set_id, set[0].set_id);
  EXPECT_EQ(set[2].number, 3u);
  EXPECT_TRUE(same_bytes(set[0].data + set[1].data + set[2].data, source));
}

// Redone on a diskette with less room: what was kept of the lost volume
// fills it, and the rest goes on to the next diskette.
TEST_F(volume_set_test, lost_volume_redone_on_a_fuller_diskette_goes_on_to_the_next) {
  format("mformat", 720);
  const std::string source = pattern(800000, 20);
  bool failed = false;
  on_write = [&](const std::string& disk, uint64_t, const void* data, size_t length) -> DWORD {
    return disk == set_image(2) && fails_volume_2_finished(&failed, data, length)
               ? ERROR_WRITE_FAULT
               : 0;
  };
  boxes.ok();
  boxes.ok();
  // Another diskette with 20 KB free goes in for the redo.
  boxes.ok([&] {
    make_image("mformat", set_image(2), 720);
    write_with_mtools(set_image(2), "FILLER.DAT", pattern((713 - 20) * 1024, 21));
  });
  boxes.ok();
  EXPECT_EQ(write_set(source), file_ok);
  EXPECT_EQ(boxes.seen,
            (strings{next_prompt(2), expected_text(build_text::file_unwritten, "A:\\volmo2.bin"),
                     expected_text(build_text::redo_diskette), next_prompt(3)}));
  std::string data;
  for (uint32_t number = 1; number <= 3; ++number) {
    SCOPED_TRACE(number);
    const std::string name = "volmo" + std::to_string(number) + ".bin";
    volume_info volume = parse_volume(read_with_mtools(set_image(number), name));
    EXPECT_EQ(volume.number, number);
    EXPECT_EQ(fsck_problems(set_image(number)), "");
    data += volume.data;
  }
  EXPECT_TRUE(same_bytes(data, source));
}

// The kernel's number of the medium in the loop device that stands in for
// a floppy drive: the test's, changed when it puts another diskette in.
uint64_t medium_number = 1;

int answering_ioctl(int fd, unsigned long request, void* argument) {
  if (request != BLKGETDISKSEQ)
    return platform::default_host_calls().ioctl(fd, request, argument);
  *static_cast<uint64_t*>(argument) = medium_number;
  return 0;
}

// On a block device a volume's data waits in memory until the volume is
// finished, so a write error of the device shows only then; the volume is
// redone from what was kept of it. A loop device over a.img stands in for
// the drive; the second diskette goes in as a blank image written over it,
// the first one kept aside as first.img.
TEST_F(volume_set_test, on_a_device_a_volume_that_fails_when_finished_is_redone) {
  format("mformat", 720);
  const std::string blank = prefix.host("blank.img");
  const std::string first = prefix.host("first.img");
  make_image("mformat", blank, 720);
  test_loop_device drive;
  ATTACH_OR_SKIP(drive, image());
  // The host's own calls again before the device is detached.
  struct own_calls_at_end {
    ~own_calls_at_end() { platform::host_calls() = platform::default_host_calls(); }
  } own_calls;
  medium_number = 1;
  platform::host_calls().ioctl = answering_ioctl;
  platform::machine::make_current(
      prefix.load(machine_ini("A = floppy:" + drive.node() + "\nC = fixed:drive_c\n")));
  const std::string source = pattern(800000, 22);
  bool second_in = false;
  bool failed = false;
  // The first run of data sectors that goes to the second diskette.
  on_write = [&](const std::string& disk, uint64_t, const void*, size_t length) -> DWORD {
    if (!second_in || failed || disk != drive.node() || length < 16384)
      return 0;
    failed = true;
    return ERROR_WRITE_FAULT;
  };
  boxes.ok([&] {
    second_in = run("cp " + shell_quoted(image()) + " " + shell_quoted(first) +
                    " && dd if=" + shell_quoted(blank) + " of=" + drive.node() +
                    " bs=512 oflag=direct conv=fsync status=none")
                    .status == 0;
    ++medium_number;
  });
  boxes.ok();
  boxes.ok();
  EXPECT_EQ(write_set(source), file_ok);
  ASSERT_TRUE(second_in);
  EXPECT_TRUE(failed);
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::next_diskette, "2"),
                                 expected_text(build_text::file_unwritten, "A:\\volmo2.bin"),
                                 expected_text(build_text::redo_diskette)}));
  std::string data;
  for (const std::string& disk : {first, image()}) {
    expect_sound_diskette(disk);
    strings files = list_with_mtools(disk);
    ASSERT_EQ(files.size(), 1u) << disk;
    data += parse_volume(read_with_mtools(disk, files[0])).data;
  }
  EXPECT_TRUE(same_bytes(data, source));
}

TEST_F(volume_set_test, first_volume_that_cannot_be_made_fails_the_copy) {
  format();
  protect(true);
  EXPECT_EQ(write_set(pattern(1000, 16)), write_protected);
  EXPECT_TRUE(boxes.seen.empty());
}

// Builds started one right after the other, well within one second, each in
// its own process: every set gets its own identifier.
TEST_F(volume_set_test, sets_of_processes_started_together_differ) {
  std::vector<std::string> identifiers;
  for (int run_number = 0; run_number < 4; ++run_number) {
    command_result probe = run("VOLMOBLD_PREFIX=" + shell_quoted(prefix.path()) + " timeout 20 " +
                               SET_IDENTIFIER_PROBE);
    ASSERT_EQ(probe.status, 0) << probe.output;
    identifiers.push_back(probe.output);
  }
  std::sort(identifiers.begin(), identifiers.end());
  EXPECT_EQ(std::unique(identifiers.begin(), identifiers.end()), identifiers.end());
}

// A source that fails half way (a stored zip member whose data was damaged
// fails its CRC check at the end) leaves nothing behind, whole or as a set.
TEST_F(volume_set_test, source_that_fails_leaves_nothing_on_the_diskette) {
  for (bool split : {false, true}) {
    format();
    prefix.put("drive_c/volmo.exe", pattern(100000, 17));
    command_result zipped =
        run("cd " + shell_quoted(prefix.host("drive_c")) + " && zip -0 -q damaged.zip volmo.exe");
    ASSERT_EQ(zipped.status, 0) << zipped.output;
    std::string archive = prefix.content("drive_c/damaged.zip");
    archive[50000] ^= 1;
    prefix.put("drive_c/damaged.zip", archive);

    std::unique_ptr<input_file> stream(global_file_space->open_read("C:\\damaged.zip"));
    ASSERT_TRUE(stream);
    zip_file zip(stream.get());
    std::unique_ptr<input_file> source(zip.open_read("volmo.exe"));
    ASSERT_TRUE(source);
    EXPECT_EQ(
        copy_file(source.get(), "volmo.exe", "A:\\", split ? "A:\\volmo" : "A:\\volmo.exe", split),
        bad_format);
    EXPECT_EQ(list_with_mtools(image()), strings{}) << (split ? "split" : "whole");
    EXPECT_EQ(fsck_problems(image()), "");
  }
}

} // namespace
