// What the build's GUI tests share: the builder's application, a diskette
// machine, boxes answered from inside their modal loops and recorded, and
// the diskette judged by fsck.fat and mtools against the payload members.
#ifndef TESTS_BUILDER_BUILD_TEST_SUPPORT_H
#define TESTS_BUILDER_BUILD_TEST_SUPPORT_H

#include "floppy_tools.h"
#include "gui_test_support.h"
#include "temporary_machine.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The catalogue entry as a box shows it, its first "%s" or "%d" replaced.
std::string expected_text(int entry, const std::string& argument = "");

// The text of a message box.
std::string text_of(FX::FXTopWindow* box);

// Boxes answered in turn; what each showed is kept in seen.
class box_answers {
public:
  // Runs before (if any), then presses OK (or Cancel / Escape).
  void ok(std::function<void()> before = {});
  void cancel(std::function<void()> before = {});
  void escape();

  std::vector<std::string> seen;
  bool all_answered() const { return responder.all_done() && !responder.timed_out(); }

private:
  void add(FX::FXSelector id, std::function<void()> before);
  modal_responder responder;
};

// A machine with drive A on "a.img" in the prefix (no image made), C on
// "drive_c" and the host's root as Z, where the program finds its payload.
class diskette_test : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  std::string image() const { return prefix.host("a.img"); }
  // A blank image by a formatter (see floppy_tools::make_image).
  void format(const std::string& tool = "mformat", uint32_t kilobytes = 1440,
              const std::string& options = "");
  void protect(bool on);

  temporary_prefix prefix;
};

// A member of the test's own payload, as its file.
std::string member(const std::string& name);

// The boot files in the order the build writes them.
extern const std::vector<std::string> boot_file_names;

// fsck.fat finds nothing and every file on the image is the payload member
// of its name; a volume file's header agrees with its data, and a whole set
// in volmo1.bin is volmo.exe.
void expect_sound_diskette(const std::string& image);

// The fields of a volume file's header and its data.
struct volume_info {
  uint32_t magic, set_id, number, length, checksum;
  uint64_t total = 0;
  std::string data;
};
volume_info parse_volume(const std::string& file);

#endif
