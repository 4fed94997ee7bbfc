// Renders the demo's pages and message boxes under X to PNG files in the
// build directory, for a person to look at, and checks that they show
// something: colours, the accent strip, the header band, the box pictures.
#include "demo_wizard.h"
#include "gui_test_support.h"
#include "screenshot.h"

#include <gtest/gtest.h>

using namespace FX;

namespace {

FXString shot_path(const char* name) {
  return FXString(SCREENSHOT_DIR) + PATHSEPSTRING + name + ".png";
}

// Loose, so that the checks also hold on a display of few colours.
bool reddish(FXColor c) {
  return FXREDVAL(c) > 150 && FXGREENVAL(c) < 110 && FXBLUEVAL(c) < 110;
}
bool bluish(FXColor c) {
  return FXBLUEVAL(c) > 140 && FXREDVAL(c) < 110;
}
bool greenish(FXColor c) {
  return FXGREENVAL(c) > 90 && FXREDVAL(c) < 90 && FXBLUEVAL(c) < 120;
}
bool white(FXColor c) {
  return FXREDVAL(c) > 245 && FXGREENVAL(c) > 245 && FXBLUEVAL(c) > 245;
}

class screenshots : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FXStat::isDirectory(SCREENSHOT_DIR) || FXDir::create(SCREENSHOT_DIR));
  }
};

TEST_F(screenshots, wizard_pages) {
  demo_wizard* wizard = new demo_wizard(test_app());
  show_and_wait(wizard, PLACEMENT_SCREEN);
  ASSERT_EQ(wizard->getCurrentPage(), demo_wizard::WELCOME_PAGE);
  EXPECT_EQ(wizard->banner()->getWidth(), 150) << "the banner picture did not load";

  screenshot welcome = take_screenshot(wizard, shot_path("wizard-welcome"));
  EXPECT_GT(welcome.distinct_colours(), 20);
  EXPECT_GT(welcome.count(greenish), 5000); // the accent strip
  EXPECT_EQ(wizard->getWidth(), 530);

  click(wizard->getNextButton());
  settle();
  ASSERT_EQ(wizard->getCurrentPage(), demo_wizard::BOOT_DEVICE_PAGE);
  screenshot boot = take_screenshot(wizard, shot_path("wizard-boot-device"));
  EXPECT_GT(boot.distinct_colours(), 20);
  EXPECT_GT(boot.count(white), 530 * 40); // the header band
  EXPECT_EQ(wizard->getWidth(), 530);

  click(wizard->getNextButton());
  settle();
  ASSERT_EQ(wizard->getCurrentPage(), demo_wizard::DISKETTE_PAGE);
  screenshot diskette = take_screenshot(wizard, shot_path("wizard-diskette"));
  EXPECT_GT(diskette.distinct_colours(), 20);
  delete wizard;
  settle();
}

TEST_F(screenshots, message_boxes) {
  struct expected_box {
    const char* name;
    bool (*picture)(FXColor);
  };
  const expected_box boxes[] = {
      {"box-error", reddish}, {"box-question", bluish}, {"box-information", greenish}};
  std::vector<screenshot> shots;
  modal_responder responder;
  for (const expected_box& box : boxes) {
    responder.add([&](FXTopWindow* shown) {
      shots.push_back(take_screenshot(shown, shot_path(box.name)));
      click(buttons_of(shown).at(0));
    });
  }
  demo_wizard::show_message_boxes(test_app()->getRootWindow());
  EXPECT_TRUE(responder.all_done());
  EXPECT_FALSE(responder.timed_out());
  ASSERT_EQ(shots.size(), 3u);
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_GT(shots[i].distinct_colours(), 10) << boxes[i].name;
    EXPECT_GT(shots[i].count(boxes[i].picture), 1000) << boxes[i].name;
    EXPECT_LE(shots[i].width, 500) << boxes[i].name;
  }
}

} // namespace
