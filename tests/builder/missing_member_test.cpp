// A payload without mouse.com and volmo.exe: the sum of each list names
// its own, the copy fails on the first.
#include "build_test_support.h"

#include "builder/build_diskette.h"
#include "builder/build_texts.h"

using namespace floppy_tools;
using strings = std::vector<std::string>;

namespace {

class missing_member_test : public diskette_test {};

TEST_F(missing_member_test, is_named_then_fails_the_copy) {
  format();
  box_answers boxes;
  boxes.ok();
  boxes.ok();
  boxes.ok();
  boxes.cancel();
  EXPECT_FALSE(build_diskette("A:\\"));
  EXPECT_TRUE(boxes.all_answered());
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::file_not_found, "mouse.com"),
                                 expected_text(build_text::file_not_found, "volmo.exe"),
                                 expected_text(build_text::build_failed),
                                 expected_text(build_text::repeat_build)}));
  strings files = list_with_mtools(image());
  EXPECT_EQ(files, (strings{"kelvane.sys", "kelvane.cfg", "splash.run"}));
  expect_sound_diskette(image());
}

} // namespace
