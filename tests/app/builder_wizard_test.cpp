// The builder's wizard window in both modes on a machine with three floppy
// drives, started from a CD, so that every page exists: each page and each
// box of the flows is saved as a picture in the build directory, its texts
// and choices are checked, and no text may be clipped: every label gets at
// least the size its text asks for, every widget lies inside its parent and
// no description needs its scroll bar.
#include "desktop_session.h"
#include "wizard_inspection.h"

#include "app/fx_vmo_builder.h"
#include "app/vmo_app.h"
#include "builder/build_face.h"
#include "platform/machine/machine.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"
#include "wizard/FXQWrapLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace FX;
namespace fs = std::filesystem;

namespace {

vmo_app* application = nullptr;

// One application for the process, on a machine with every page's reason and
// an X server of its own, so that no other test's window covers the pictures.
class builder_environment : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    const std::string machine_failure = use_machine_with_every_page();
    ASSERT_EQ(machine_failure, "");
    application = new vmo_app;
    static char name[] = "builder_wizard_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    application->init(argc, argv, false);
    ASSERT_TRUE(application->openDisplay()) << "the X server did not take the application";
    application->create();
  }
  void TearDown() override {
    delete application;
    application = nullptr;
  }

private:
  desktop_session session;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new builder_environment);

FXString shown(FXint entry) {
  return stripHotKey(fxqCatalogueText(entry));
}

class builder_wizard : public ::testing::TestWithParam<mode_case> {
protected:
  void SetUp() override {
    application->under_install_flag = GetParam().setup;
    wizard = new fx_vmo_builder(application);
    wizard->create();
    wizard->show(PLACEMENT_SCREEN);
    settle();
  }
  void TearDown() override {
    delete wizard;
    application->under_install_flag = false;
    settle();
  }
  std::string picture_name(const char* page) const {
    return std::string(GetParam().name) + "-" + page;
  }
  fx_vmo_builder* wizard = nullptr;
};

TEST_P(builder_wizard, every_page_shows_its_texts_unclipped) {
  const mode_case& mode = GetParam();
  EXPECT_EQ(wizard->getTitle(), fxqCatalogueText(mode.title));
  EXPECT_EQ(wizard->getWidth(), 530);
  const FXint first_height = wizard->getHeight();
  for (const page_case& page : mode.pages) {
    SCOPED_TRACE(page.picture);
    ASSERT_TRUE(wizard->showPage(page.id));
    settle();
    EXPECT_EQ(wizard->getNextButton()->getText(), shown(page.next_caption));
    EXPECT_EQ(clipped_text_in(wizard), "");
    EXPECT_EQ(wizard->getHeight(), first_height) << "the window changed its size";
    const FXint accent =
        accent_pixels_in_picture(wizard, SCREENSHOT_DIR, picture_name(page.picture));
    if (page.picture_layout)
      EXPECT_GT(accent, 10000) << "the accent strip FXRGB(0,102,51) is missing";
    else
      EXPECT_LT(accent, 100);
  }
}

// Each letter says which image is behind it; the floppy drives alone.
TEST_P(builder_wizard, drive_page_offers_the_drives_in_letter_order) {
  ASSERT_TRUE(wizard->showPage(fx_builder_wizard::DRIVE_PAGE));
  settle();
  std::vector<FXWindow*> radios = shown_of_class(wizard, FXMETACLASS(FXRadioButton));
  ASSERT_EQ(radios.size(), 3u);
  const char* letters[] = {"A:  a.img", "B:  Übung für Anna.img", "E:  e.img"};
  for (size_t i = 0; i < radios.size(); ++i) {
    FXRadioButton* radio = static_cast<FXRadioButton*>(radios[i]);
    EXPECT_STREQ(radio->getText().text(), letters[i]);
    EXPECT_EQ(radio->getCheck(), i == 0);
  }
  EXPECT_EQ(wizard->getSelectedDrive(), 0);
}

TEST_P(builder_wizard, boot_device_page_preselects_the_cd_and_describes_it) {
  ASSERT_TRUE(wizard->showPage(fx_builder_wizard::BOOT_DEVICE_PAGE));
  settle();
  std::vector<FXWindow*> radios = shown_of_class(wizard, FXMETACLASS(FXRadioButton));
  ASSERT_EQ(radios.size(), 2u);
  EXPECT_EQ(static_cast<FXRadioButton*>(radios[0])->getText(), shown(870));
  EXPECT_TRUE(static_cast<FXRadioButton*>(radios[0])->getCheck());
  EXPECT_FALSE(static_cast<FXRadioButton*>(radios[1])->getCheck());
  std::vector<FXWindow*> texts = shown_of_class(wizard, FXMETACLASS(FXText));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(static_cast<FXText*>(texts[0])->getText(), fxqCatalogueText(871));
  EXPECT_EQ(wizard->getBootChoice(), 0);
}

// The choices a user makes on the pages, made directly.
class choosing_builder : public fx_vmo_builder {
public:
  using fx_vmo_builder::fx_vmo_builder;
  void choose(FXint drive, FXint boot) {
    selected_drive = drive;
    boot_choice = boot;
  }
  void chooseMedium(FXint medium) { selected_medium = medium; }
};

TEST_P(builder_wizard, page_order_follows_the_machine_and_the_choices) {
  const bool setup = GetParam().setup;
  choosing_builder* order = new choosing_builder(application);
  order->create();
  const FXint first = setup ? fx_builder_wizard::BOOT_DEVICE_PAGE : fx_builder_wizard::WELCOME_PAGE;
  EXPECT_EQ(order->getNextPage(-1), first);
  EXPECT_EQ(order->getNextPage(1), first) << "a number that is no page starts again";
  EXPECT_EQ(order->getNextPage(fx_builder_wizard::WELCOME_PAGE),
            fx_builder_wizard::BOOT_DEVICE_PAGE);
  EXPECT_EQ(order->getBootChoice(), 0) << "restarting from the CD is preselected";
  EXPECT_EQ(order->getNextPage(fx_builder_wizard::BOOT_DEVICE_PAGE),
            fx_builder_wizard::CD_RESTART_PAGE);
  order->choose(2, 1);
  EXPECT_EQ(order->getNextPage(fx_builder_wizard::BOOT_DEVICE_PAGE), fx_builder_wizard::DRIVE_PAGE);
  EXPECT_EQ(order->getNextPage(fx_builder_wizard::DRIVE_PAGE), fx_builder_wizard::DISKETTE_PAGE);
  EXPECT_STREQ(drive_root_path, "E:\\");
  EXPECT_EQ(order->getNextPage(fx_builder_wizard::NO_DRIVE_PAGE), -1);

  const fs::path log = fs::path(platform::machine::current().prefix()) / "restart.log";
  fs::remove(log);
  EXPECT_EQ(order->getNextPage(fx_builder_wizard::CD_RESTART_PAGE), -1);
  std::ifstream requests(log);
  std::string line, more;
  EXPECT_TRUE(std::getline(requests, line));
  EXPECT_NE(line.find(" nt 0x00000006"), std::string::npos) << line;
  EXPECT_FALSE(std::getline(requests, more)) << "one request only";
  delete order;
}

// Asked for every medium: the boot device page and its restart stay; the
// diskette leads to the media page instead of the drive decision, and a
// floppy drive chosen there to its diskette page. Setup mode never shows it.
TEST_P(builder_wizard, the_media_switch_puts_the_media_page_in_place_of_the_drive_decision) {
  const bool setup = GetParam().setup;
  application->media_flag = true;
  choosing_builder* order = new choosing_builder(application);
  order->create();
  const FXint first = setup ? fx_builder_wizard::BOOT_DEVICE_PAGE : fx_builder_wizard::WELCOME_PAGE;
  EXPECT_EQ(order->getNextPage(-1), first);
  EXPECT_EQ(order->getNextPage(fx_builder_wizard::BOOT_DEVICE_PAGE),
            fx_builder_wizard::CD_RESTART_PAGE);
  order->choose(0, 1);
  order->chooseMedium(2);
  EXPECT_EQ(order->getNextPage(fx_builder_wizard::BOOT_DEVICE_PAGE),
            setup ? fx_builder_wizard::DRIVE_PAGE : fx_builder_wizard::MEDIA_PAGE);
  if (!setup) {
    EXPECT_EQ(order->getNextPage(fx_builder_wizard::MEDIA_PAGE), fx_builder_wizard::DISKETTE_PAGE);
    EXPECT_STREQ(drive_root_path, "E:\\");
  }
  delete order;
  application->media_flag = false;
}

// The media page speaks of a boot medium; it lists the floppy drives, then
// the CD image, the network boot folder (and the host's USB sticks, which a
// test of its own makes).
TEST(media_page, offers_the_drives_then_the_cd_image_and_the_network_boot_unclipped) {
  application->media_flag = true;
  fx_vmo_builder* wizard = new fx_vmo_builder(application);
  wizard->create();
  wizard->show(PLACEMENT_SCREEN);
  settle();
  ASSERT_TRUE(wizard->showPage(fx_builder_wizard::MEDIA_PAGE));
  settle();
  std::vector<FXWindow*> radios = shown_of_class(wizard, FXMETACLASS(FXRadioButton));
  ASSERT_GE(radios.size(), 5u);
  const char* choices[] = {"A:  a.img", "B:  Übung für Anna.img", "E:  e.img", "CD-Abbild (ISO)",
                           "Netzwerkstart (PXE)"};
  for (size_t i = 0; i < 5; ++i) {
    FXRadioButton* radio = static_cast<FXRadioButton*>(radios[i]);
    EXPECT_STREQ(radio->getText().text(), choices[i]);
    EXPECT_EQ(radio->getCheck(), i == 0);
  }
  EXPECT_EQ(wizard->getSelectedMedium(), 0);
  EXPECT_EQ(wizard->getNextButton()->getText(), shown(1063)); // "&Weiter >"
  EXPECT_EQ(clipped_text_in(wizard), "");
  EXPECT_LT(accent_pixels_in_picture(wizard, SCREENSHOT_DIR, "builder-media"), 100);
  EXPECT_EQ(wizard->getTitleLabel()->getWrapText(), "Wählen Sie das Startmedium");
  EXPECT_EQ(wizard->getSubtitleLabel()->getWrapText(),
            "Volumora kann von einer Diskette, einer CD, einem USB-Stick oder über das Netzwerk "
            "starten.");
  delete wizard;
  application->media_flag = false;
  settle();
}

INSTANTIATE_TEST_SUITE_P(modes, builder_wizard, ::testing::Values(builder_mode, setup_mode),
                         [](const ::testing::TestParamInfo<mode_case>& info) {
                           return info.param.name;
                         });

struct box_case {
  const char* name;
  FXint caption;
  FXint text;
  FXuint (*show)(FXWindow*, FXuint, const FXString&, const FXchar*, ...);
  FXuint buttons;
  const char* argument = nullptr; // for the text's "%s" or "%d"
  const char* below = "";         // a paragraph after the text
};

void PrintTo(const box_case& c, std::ostream* out) {
  *out << c.name;
}

class builder_boxes : public ::testing::TestWithParam<box_case> {};

TEST_P(builder_boxes, box_keeps_within_its_width_and_clips_nothing) {
  const box_case& c = GetParam();
  box_catcher catcher(SCREENSHOT_DIR, std::string("box-") + c.name);
  application->addTimeout(&catcher, 1, 10);
  FXString text =
      c.argument ? FXString(catalogue_message(c.text, c.argument).c_str()) : fxqCatalogueText(c.text);
  text += c.below;
  c.show(application->getRootWindow(), c.buttons, fxqCatalogueText(c.caption), "%s", text.text());
  EXPECT_EQ(catcher.title, fxqCatalogueText(c.caption));
  EXPECT_EQ(catcher.clipped, "");
  EXPECT_LE(catcher.width, volmobld::FXMessageBox::MAX_WIDTH);
}

INSTANTIATE_TEST_SUITE_P(
    flows, builder_boxes,
    ::testing::Values(
        box_case{"success", 781, 221, &volmobld::FXMessageBox::information, MBOX_OK},
        box_case{"restart-question", 785, 711, &volmobld::FXMessageBox::question, MBOX_YES_NO},
        // The next diskette of a set on an image drive: the image it goes to.
        box_case{"next-image", 781, 568, &volmobld::FXMessageBox::information, MBOX_OK, "2",
                 "\n\n/home/anna/.volmobld/Bootdiskette für Anna-2.img"}),
    [](const ::testing::TestParamInfo<box_case>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

} // namespace
