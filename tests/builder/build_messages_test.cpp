// The build's dialogs, failure messages and prompts as the user sees them.
#include "build_test_support.h"

#include "builder/windows/build_dialogs.h"
#include "builder/build_texts.h"
#include "wizard/fx_dialog.h"

using namespace FX;
using strings = std::vector<std::string>;

namespace {

struct failure_case {
  uint8_t kind;
  strings shown;
};

void PrintTo(const failure_case& c, std::ostream* out) {
  *out << "kind " << int(c.kind);
}

class failure_messages : public ::testing::TestWithParam<failure_case> {};

TEST_P(failure_messages, show_the_kinds_message) {
  box_answers boxes;
  for (size_t i = 0; i < GetParam().shown.size(); ++i)
    boxes.ok();
  show_failure(GetParam().kind, "A:\\Ziel.bin", "quelle.exe", "A:\\");
  EXPECT_EQ(boxes.seen, GetParam().shown);
  EXPECT_TRUE(boxes.all_answered());
}

const std::string generic = expected_text(build_text::build_failed);

INSTANTIATE_TEST_SUITE_P(
    kinds, failure_messages,
    ::testing::Values(failure_case{1, {expected_text(build_text::file_unread, "quelle.exe")}},
                      failure_case{7, {expected_text(build_text::file_unread, "quelle.exe")}},
                      failure_case{13, {expected_text(build_text::file_unread, "quelle.exe")}},
                      failure_case{3, {expected_text(build_text::file_unwritten, "A:\\Ziel.bin")}},
                      failure_case{4, {expected_text(build_text::not_enough_space)}},
                      failure_case{10, {expected_text(build_text::create_failed, "A:\\Ziel.bin")}},
                      failure_case{11, {expected_text(build_text::no_diskette, "A:")}},
                      failure_case{12,
                                   {expected_text(build_text::diskette_protected, "A:"), generic}},
                      failure_case{15, {}}, failure_case{0, {generic}}, failure_case{2, {generic}},
                      failure_case{5, {generic}}, failure_case{6, {generic}},
                      failure_case{14, {generic}}, failure_case{20, {generic}},
                      failure_case{255, {generic}}),
    [](const ::testing::TestParamInfo<failure_case>& info) {
      return "kind_" + std::to_string(info.param.kind);
    });

TEST(build_prompts, answer_true_for_ok_only) {
  // One diskette or a set: the repeat asks for the first diskette alike.
  for (uint32_t diskettes : {1u, 2u}) {
    for (int answer = 0; answer < 3; ++answer) {
      box_answers boxes;
      for (int i = 0; i < 3; ++i) {
        if (answer == 0)
          boxes.ok();
        else if (answer == 1)
          boxes.cancel();
        else
          boxes.escape();
      }
      bool ok = answer == 0;
      EXPECT_EQ(ask_insert_diskette("B:\\"), ok);
      EXPECT_EQ(ask_remove_write_protection("B:\\"), ok);
      expect_diskettes(diskettes);
      EXPECT_EQ(ask_repeat_build(), ok);
      EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::insert_diskette, "B:"),
                                     expected_text(build_text::remove_protection, "B:"),
                                     expected_text(build_text::repeat_build)}));
    }
  }
}

fx_dialog* shown_dialog() {
  for (FXWindow* w = FXApp::instance()->getRootWindow()->getFirst(); w; w = w->getNext())
    if (w->isMemberOf(FXMETACLASS(fx_dialog)) && w->shown())
      return static_cast<fx_dialog*>(w);
  return nullptr;
}

template <typename T> T* child_of(FXWindow* window) {
  for (FXWindow* child = window->getFirst(); child; child = child->getNext())
    if (child->isMemberOf(FXMETACLASS(T)))
      return static_cast<T*>(child);
  return nullptr;
}

TEST(build_dialogs, one_dialog_at_a_time_shows_status_then_progress) {
  show_status("Titel", "Lese...");
  fx_dialog* status = shown_dialog();
  ASSERT_TRUE(status);
  EXPECT_STREQ(status->getTitle().text(), "Titel");
  EXPECT_STREQ(child_of<FXLabel>(status)->getText().text(), "Lese...");
  EXPECT_FALSE(child_of<FXProgressBar>(status));

  show_progress("Titel", 1000);
  fx_dialog* progress = shown_dialog();
  ASSERT_TRUE(progress);
  FXProgressBar* bar = child_of<FXProgressBar>(progress);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->getTotal(), 1000u);
  EXPECT_EQ(bar->getHeight(), 20);
  advance_progress(300);
  advance_progress(200);
  EXPECT_EQ(bar->getProgress(), 500u);
  show_copying("kelvane.sys");
  EXPECT_EQ(std::string(child_of<FXLabel>(progress)->getText().text()),
            expected_text(build_text::copying_file, "kelvane.sys"));

  close_status();
  EXPECT_FALSE(shown_dialog());
  close_status();
}

} // namespace
