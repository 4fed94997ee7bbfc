// Another diskette put into the drive while a box asks for one: a loop
// device stands in for the floppy drive, and the answer to each prompt
// takes its image out and puts another in at the same node, as the kernel
// sees a diskette change (its number for the medium moves on). The kernel
// lets the image go only once nobody holds the device open, so each swap
// shows that the build closed the drive before it asked; the build then
// writes the diskette put in, read afresh, and the one taken out stays as
// it was when the box came up.
#include "build_test_support.h"
#include "test_loop_device.h"

#include "builder/build_diskette.h"
#include "builder/build_texts.h"

#include <fstream>
#include <iostream>
#include <unistd.h>

using namespace floppy_tools;
using strings = std::vector<std::string>;

namespace {

const char drive[] = "A:\\";

// The kernel's disk sequence number of the medium in drive.
uint64_t medium_number(const test_loop_device& drive) {
  const std::string& node = drive.node();
  std::ifstream in("/sys/block/" + node.substr(node.find_last_of('/') + 1) + "/diskseq");
  uint64_t number = 0;
  in >> number;
  return number;
}

// Takes the image out of drive and puts image in at the same node; the
// kernel's answer when it cannot.
::testing::AssertionResult swap(test_loop_device& drive, const std::string& image) {
  const uint64_t before = medium_number(drive);
  if (!drive.swap(image))
    return ::testing::AssertionFailure()
           << "the drive was still held open at the prompt: " << drive.why_not();
  if (medium_number(drive) == before)
    return ::testing::AssertionFailure() << "the kernel's medium number stayed " << before;
  return ::testing::AssertionSuccess();
}

const std::string note = pattern(3000, 41);

uint64_t free_bytes(const std::string& image) {
  return std::stoull(
      output_of("mdir -i " + shell_quoted(image) + " :: | sed -n 's/ bytes free//p' | tr -d ' '"));
}

class medium_swap_test : public diskette_test {
protected:
  void SetUp() override {
    diskette_test::SetUp();
    if (geteuid() != 0)
      GTEST_SKIP() << "loop devices need root";
  }

  // Drive A: on a loop device over image; false when this computer makes
  // no loop devices.
  bool use_drive_over(const std::string& image, bool read_only = false) {
    if (!floppy.attach(image, read_only)) {
      std::cout << "skipped: " << floppy.why_not() << "\n";
      return false;
    }
    platform::machine::make_current(
        prefix.load(machine_ini("A = floppy:" + floppy.node() + "\nC = fixed:drive_c\n")));
    return true;
  }

  // A formatted image in the prefix, with NOTE.TXT on it when noted.
  std::string diskette(const std::string& name, uint32_t kilobytes, bool noted,
                       const std::string& tool = "mformat") {
    std::string path = prefix.host(name);
    make_image(tool, path, kilobytes);
    if (noted)
      write_with_mtools(path, "NOTE.TXT", note);
    return path;
  }

  bool build() {
    bool made = build_diskette(drive);
    EXPECT_TRUE(boxes.all_answered()) << "a box went unanswered or one was missing";
    return made;
  }

  test_loop_device floppy; // drive A:
  box_answers boxes;
};

// fsck.fat finds nothing, the boot files are there as the payload has them, and a note put there
// before is unchanged.
void expect_boot_diskette(const std::string& image, bool noted) {
  EXPECT_EQ(fsck_problems(image), "") << image;
  for (const std::string& name : boot_file_names)
    EXPECT_TRUE(same_bytes(read_with_mtools(image, name), member(name))) << image << " " << name;
  if (noted) {
    EXPECT_TRUE(same_bytes(read_with_mtools(image, "NOTE.TXT"), note)) << image;
  }
}

// Every prompt of a set is answered by a diskette that already holds a note,
// and each diskette taken out is left as the prompt found it.
TEST_F(medium_swap_test, each_next_diskette_of_a_set_is_the_one_put_in_at_its_prompt) {
  const strings disks = {diskette("set-1.img", 720, false), diskette("set-2.img", 720, true),
                         diskette("set-3.img", 720, true)};
  if (!use_drive_over(disks[0]))
    GTEST_SKIP() << "this computer makes no loop devices";
  strings at_prompt(disks.size());
  for (size_t next = 1; next < disks.size(); ++next)
    boxes.ok([&, next] {
      at_prompt[next - 1] = read_host_file(disks[next - 1]);
      EXPECT_TRUE(swap(floppy, disks[next])) << "at the prompt for diskette " << next + 1;
    });
  EXPECT_TRUE(build());
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::next_diskette, "2"),
                                 expected_text(build_text::next_diskette, "3")}));
  for (size_t taken_out = 0; taken_out + 1 < disks.size(); ++taken_out) {
    EXPECT_TRUE(read_host_file(disks[taken_out]) == at_prompt[taken_out])
        << disks[taken_out] << " was written after it was taken out";
  }
  expect_boot_diskette(disks[0], false);
  std::string data;
  for (size_t number = 0; number < disks.size(); ++number) {
    SCOPED_TRACE(disks[number]);
    EXPECT_EQ(fsck_problems(disks[number]), "");
    const std::string volume = "volmo" + std::to_string(number + 1) + ".bin";
    volume_info found = parse_volume(read_with_mtools(disks[number], volume));
    EXPECT_EQ(found.number, number + 1);
    data += found.data;
    if (number > 0) {
      EXPECT_TRUE(same_bytes(read_with_mtools(disks[number], "NOTE.TXT"), note));
      EXPECT_EQ(list_with_mtools(disks[number]), (strings{"NOTE.TXT", volume}));
    }
  }
  EXPECT_TRUE(same_bytes(data, member("volmo.exe")));
}

// A write-protected diskette exchanged for a writable one of another format
// at the prompt: the new one is built in its own format, the old one is
// untouched.
TEST_F(medium_swap_test, the_diskette_put_in_at_the_protection_prompt_is_built) {
  const std::string protected_disk = diskette("protected.img", 1440, true);
  const std::string writable = diskette("writable.img", 2880, true, "mkfs.fat");
  const std::string untouched = read_host_file(protected_disk);
  const std::string inserted_boot = read_host_file(writable).substr(0, 512);
  if (!use_drive_over(protected_disk, true))
    GTEST_SKIP() << "this computer makes no loop devices";
  boxes.ok([&] { EXPECT_TRUE(swap(floppy, writable)); });
  EXPECT_TRUE(build());
  EXPECT_EQ(boxes.seen, strings{expected_text(build_text::remove_protection, "A:")});
  EXPECT_TRUE(read_host_file(protected_disk) == untouched) << "the protected diskette was written";
  EXPECT_EQ(read_host_file(writable).substr(3, 59), inserted_boot.substr(3, 59));
  expect_boot_diskette(writable, true);
  EXPECT_TRUE(
      same_bytes(parse_volume(read_with_mtools(writable, "volmo1.bin")).data, member("volmo.exe")));
}

// A full diskette given up, and the repeat of the build answered with
// another diskette whose FAT differs: nothing of the full one's FAT reaches
// the new one, whose note stays.
TEST_F(medium_swap_test, the_repeat_builds_the_diskette_put_in_at_its_prompt) {
  const std::string full = diskette("full.img", 2880, false);
  write_with_mtools(full, "FILLER.DAT", pattern(free_bytes(full) - 2048, 3));
  const std::string fresh = diskette("fresh.img", 2880, true, "mkfs.fat");
  if (!use_drive_over(full))
    GTEST_SKIP() << "this computer makes no loop devices";
  std::string at_prompt;
  boxes.ok();
  boxes.ok([&] {
    at_prompt = read_host_file(full);
    EXPECT_TRUE(swap(floppy, fresh));
  });
  EXPECT_TRUE(build());
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::not_enough_space),
                                 expected_text(build_text::repeat_build)}));
  EXPECT_TRUE(read_host_file(full) == at_prompt)
      << "the full diskette was written after the prompt";
  EXPECT_EQ(fsck_problems(full), "");
  expect_boot_diskette(fresh, true);
  EXPECT_TRUE(
      same_bytes(parse_volume(read_with_mtools(fresh, "volmo1.bin")).data, member("volmo.exe")));
}

// A drive with nothing in it opens, as a loop device with nothing attached
// does: it is asked for a diskette, and the one put in is built.
TEST_F(medium_swap_test, the_diskette_put_into_an_empty_drive_at_its_prompt_is_built) {
  const std::string inserted = diskette("inserted.img", 2880, true);
  if (!use_drive_over(inserted))
    GTEST_SKIP() << "this computer makes no loop devices";
  ASSERT_TRUE(floppy.take_out());
  boxes.ok([&] { EXPECT_TRUE(floppy.put_in(inserted)); });
  EXPECT_TRUE(build());
  EXPECT_EQ(boxes.seen, strings{expected_text(build_text::insert_diskette, "A:")});
  expect_boot_diskette(inserted, true);
  EXPECT_TRUE(
      same_bytes(parse_volume(read_with_mtools(inserted, "volmo1.bin")).data, member("volmo.exe")));
}

} // namespace
