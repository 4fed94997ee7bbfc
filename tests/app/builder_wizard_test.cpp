// The builder's wizard window in both modes on a machine with three floppy
// drives, started from a CD, so that every page exists: each page and each
// box of the flows is saved as a picture in the build directory, its texts
// and choices are checked, and no text may be clipped: every label gets at
// least the size its text asks for, every widget lies inside its parent and
// no description needs its scroll bar.
#include "desktop_session.h"

#include "app/fx_vmo_builder.h"
#include "app/vmo_app.h"
#include "builder/build_face.h"
#include "platform/machine/machine.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"

#include <FXPNGImage.h>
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
    fs::path prefix = fs::path(std::getenv("VOLMOBLD_PREFIX")) / "wizard-machine";
    fs::create_directories(prefix / "drive_c");
    std::ofstream(prefix / "machine.ini")
        << "[system]\nfamily = nt\nrestart = record\n\n[drives]\n"
           "A = floppy:a.img\nB = floppy:Übung für Anna.img\nC = fixed:drive_c\nE = floppy:e.img\n"
           "Z = cdrom:/\n";
    platform::machine m;
    platform::machine_error error;
    ASSERT_TRUE(platform::machine::load(prefix.string(), &m, &error)) << error.message;
    platform::machine::make_current(m);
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

// Events and layouts until nothing is left to do.
void settle() {
  for (int round = 0; round < 50; ++round) {
    application->flush(true);
    application->runWhileEvents();
    application->forceRefresh();
  }
  application->repaint();
  application->flush(true);
}

FXString shown(FXint entry) {
  return stripHotKey(fxqCatalogueText(entry));
}

bool is_shown(FXWindow* window) {
  for (; window && window != application->getRootWindow(); window = window->getParent())
    if (!window->shown())
      return false;
  return true;
}

void for_each_shown(FXWindow* window, const std::function<void(FXWindow*)>& visit) {
  if (!window->shown())
    return;
  visit(window);
  for (FXWindow* child = window->getFirst(); child; child = child->getNext())
    for_each_shown(child, visit);
}

// What of window's shown widgets is clipped, one line a widget.
std::string clipped_text_in(FXWindow* window) {
  std::string problems;
  for_each_shown(window, [&](FXWindow* w) {
    const std::string what =
        std::string(w->getClassName()) +
        (w->isMemberOf(FXMETACLASS(FXLabel))
             ? " \"" + std::string(static_cast<FXLabel*>(w)->getText().text()) + "\""
             : std::string());
    if (w != window &&
        (w->getX() < 0 || w->getY() < 0 || w->getX() + w->getWidth() > w->getParent()->getWidth() ||
         w->getY() + w->getHeight() > w->getParent()->getHeight()))
      problems += what + " lies outside its parent\n";
    if ((w->isMemberOf(FXMETACLASS(FXLabel)) || w->isMemberOf(FXMETACLASS(FXGroupBox))) &&
        (w->getDefaultWidth() > w->getWidth() || w->getDefaultHeight() > w->getHeight()))
      problems += what + " is smaller than its text\n";
    if (w->isMemberOf(FXMETACLASS(FXText)) && static_cast<FXText*>(w)->verticalScrollBar()->shown())
      problems += what + " needs its scroll bar\n";
  });
  return problems;
}

std::vector<FXWindow*> shown_of_class(FXWindow* window, const FXMetaClass* kind) {
  std::vector<FXWindow*> found;
  for_each_shown(window, [&](FXWindow* w) {
    if (w->isMemberOf(kind))
      found.push_back(w);
  });
  return found;
}

// The window as X shows it, by ImageMagick; the picture read back.
FXint accent_pixels_in_picture(FXWindow* window, const std::string& name) {
  const fs::path dir(SCREENSHOT_DIR);
  fs::create_directories(dir);
  const fs::path file = dir / (name + ".png");
  settle();
  const std::string command =
      "import -window " + std::to_string(window->id()) + " '" + file.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  FXPNGImage picture(application);
  FXFileStream stream;
  if (!stream.open(file.c_str(), FXStreamLoad) || !picture.loadPixels(stream))
    return -1;
  FXint accent = 0;
  for (FXint y = 0; y < picture.getHeight(); ++y)
    for (FXint x = 0; x < picture.getWidth(); ++x) {
      const FXColor c = picture.getPixel(x, y);
      accent += FXREDVAL(c) < 20 && FXGREENVAL(c) > 90 && FXGREENVAL(c) < 115 &&
                FXBLUEVAL(c) > 40 && FXBLUEVAL(c) < 65;
    }
  return accent;
}

// Runs show, which opens a modal box; the box is pictured, checked and
// cancelled from inside its loop.
class box_catcher : public FXObject {
  FXDECLARE(box_catcher)
public:
  box_catcher() = default;
  box_catcher(std::string picture_name) : name(std::move(picture_name)) {}
  long onTimeout(FXObject*, FXSelector, void*) {
    FXWindow* box = application->getModalWindow();
    if (!box || !is_shown(box)) {
      application->addTimeout(this, 1, 10);
      return 1;
    }
    settle();
    title = static_cast<FXTopWindow*>(box)->getTitle();
    clipped = clipped_text_in(box);
    width = box->getWidth();
    accent_pixels_in_picture(box, name);
    box->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    return 1;
  }
  std::string name;
  FXString title;
  std::string clipped = "not shown";
  FXint width = 0;
};

FXDEFMAP(box_catcher) box_catcher_map[] = {FXMAPFUNC(SEL_TIMEOUT, 1, box_catcher::onTimeout)};
FXIMPLEMENT(box_catcher, FXObject, box_catcher_map, ARRAYNUMBER(box_catcher_map))

struct page_case {
  FXint id;
  const char* picture;
  FXint next_caption; // catalogue entry
  bool picture_layout;
};

struct mode_case {
  const char* name;
  bool setup;
  FXint title;
  std::vector<page_case> pages;
};

void PrintTo(const mode_case& c, std::ostream* out) {
  *out << c.name;
}

// Caption entries: 1063 "&Weiter >", 1061 "&Fertig", 1064 "&Fortsetzen", 87 "&Neustart".
const mode_case builder_mode{"builder",
                             false,
                             781,
                             {{0, "welcome", 1063, true},
                              {2, "no-drive", 1061, true},
                              {3, "drive", 1063, false},
                              {5, "boot-device", 1063, false},
                              {6, "cd-restart", 87, true},
                              {4, "diskette", 1064, true}}};
const mode_case setup_mode{"setup",
                           true,
                           783,
                           {{2, "no-drive", 1063, false},
                            {3, "drive", 1063, false},
                            {5, "boot-device", 1063, false},
                            {6, "cd-restart", 87, true},
                            {4, "diskette", 1064, false}}};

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
    const FXint accent = accent_pixels_in_picture(wizard, picture_name(page.picture));
    if (page.picture_layout)
      EXPECT_GT(accent, 10000) << "the accent strip FXRGB(0,102,51) is missing";
    else
      EXPECT_LT(accent, 100);
  }
}

// Each letter says which image is behind it.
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
  box_catcher catcher(std::string("box-") + c.name);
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
