// The build with the payload the program ships: a diskette that fsck.fat and
// mtools accept and that a PC boots to the stand-in loader's message.
#include "build_test_support.h"
#include "qemu_machine.h"

#include "builder/build_diskette.h"

using namespace floppy_tools;

namespace {

class shipped_diskette_test : public diskette_test {};

TEST_F(shipped_diskette_test, boots_to_the_stand_in_loader) {
  format("mkfs.fat", 1440, "-F 12");
  box_answers no_boxes;
  ASSERT_TRUE(build_diskette("A:\\"));
  EXPECT_TRUE(no_boxes.all_answered());
  expect_sound_diskette(image());

  qemu_machine pc(qemu_machine::floppy(image()), prefix.path());
  EXPECT_TRUE(pc.wait_for_screen("Die Bootdiskette funktioniert.\n"
                                 "Der Volumora-Lader ist nicht Teil dieses Builds."))
      << pc.screen_text() << pc.diagnostics();
}

} // namespace
