// A whole diskette build while one host call after the other fails: the
// build shows the catalogue message of the step that failed, and the
// diskette it leaves is sound.
#include "build_test_support.h"

#include "host_faults.h"

#include "builder/build_diskette.h"
#include "builder/build_texts.h"
#include "platform/host/disk_test_hook.h"

#include <set>

using namespace floppy_tools;
using host_faults::fault;
using host_faults::injection;

namespace {

// The call count at which sector 0 went to the disk in a run without faults.
const injection* counting = nullptr;
int boot_sector_written_at = 0;

DWORD note_boot_sector(const std::string&, uint64_t offset, const void*, size_t length) {
  if (counting != nullptr && offset == 0 && length == 512 && boot_sector_written_at == 0)
    boot_sector_written_at = counting->counted();
  return 0;
}

// The box naming a payload member whose size could not be read.
std::set<std::string> missing_source_texts() {
  std::set<std::string> texts;
  for (const std::string& name : boot_file_names)
    texts.insert(expected_text(build_text::file_not_found, name));
  texts.insert(expected_text(build_text::file_not_found, "volmo.exe"));
  return texts;
}

// Every message a failed copy may show: the file being made, written or read.
std::set<std::string> copy_failure_texts() {
  std::vector<std::string> sources = boot_file_names, targets = boot_file_names;
  sources.push_back("volmo.exe");
  targets.push_back("volmo"); // a volume set is named by its stem
  for (int number = 1; number <= 9; ++number)
    targets.push_back("volmo" + std::to_string(number) + ".bin");
  std::set<std::string> texts;
  for (const std::string& name : targets) {
    texts.insert(expected_text(build_text::create_failed, "A:\\" + name));
    texts.insert(expected_text(build_text::file_unwritten, "A:\\" + name));
  }
  for (const std::string& name : sources)
    texts.insert(expected_text(build_text::file_unread, name));
  return texts;
}

class build_faults_test : public diskette_test {};

TEST_F(build_faults_test, every_failing_call_shows_its_message_and_leaves_a_sound_diskette) {
  format();
  const std::string blank = read_host_file(image());
  // A build first, so that what the process does only once is not counted.
  ASSERT_TRUE(build_diskette("A:\\"));
  write_host_file(image(), blank);
  int calls = 0;
  {
    injection count(fault::fail_eio, 0);
    counting = &count;
    platform::set_disk_write_hook(note_boot_sector);
    ASSERT_TRUE(build_diskette("A:\\"));
    platform::set_disk_write_hook(nullptr);
    counting = nullptr;
    calls = count.counted();
  }
  ASSERT_GT(boot_sector_written_at, 0);
  const std::set<std::string> copy_texts = copy_failure_texts();
  const std::set<std::string> source_texts = missing_source_texts();
  for (int nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("EIO at call " + std::to_string(nth));
    write_host_file(image(), blank);
    // Every box is closed; which ones came is judged afterwards.
    box_answers boxes;
    for (int i = 0; i < 4; ++i)
      boxes.escape();
    bool made = true;
    std::string struck;
    {
      injection failing(fault::fail_eio, nth);
      made = build_diskette("A:\\");
      struck = failing.struck();
    }
    ASSERT_FALSE(struck.empty());
    std::vector<std::string> seen = boxes.seen;
    // A member whose size could not be read before the build is named; the
    // build goes on without a total.
    if (!seen.empty() && nth < boot_sector_written_at && source_texts.count(seen[0]) == 1)
      seen.erase(seen.begin());
    bool boot_sector_box =
        !seen.empty() && (seen[0] == expected_text(build_text::boot_sector_unread) ||
                          seen[0] == expected_text(build_text::boot_sector_unwritten));
    // The archive reader reports a failed read of the program's own file as
    // damaged data: the generic message.
    bool payload_unread = (struck == "pread" || struck == "read") && !seen.empty() &&
                          seen[0] == expected_text(build_text::build_failed);
    if (made) {
      EXPECT_EQ(seen, std::vector<std::string>{}) << struck;
    } else if (boot_sector_box) {
      EXPECT_LE(nth, boot_sector_written_at) << struck;
      EXPECT_EQ(seen.size(), 1u) << struck << ": " << ::testing::PrintToString(seen);
    } else {
      ASSERT_EQ(seen.size(), 2u) << struck << ": " << ::testing::PrintToString(seen);
      EXPECT_TRUE(copy_texts.count(seen[0]) == 1 || payload_unread) << struck << ": " << seen[0];
      EXPECT_EQ(seen[1], expected_text(build_text::repeat_build)) << struck;
    }
    expect_sound_diskette(image());
    if (HasFailure())
      return;
  }
}

} // namespace
