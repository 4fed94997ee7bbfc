// Every page of the wizard in both modes, every message box the program
// shows and the build's status and progress dialogs on high-DPI desktops:
// at 144 and 192 dpi, on screens as large as such desktops have, nothing is
// clipped, the whole window lies on the screen and the wizard is as wide as
// the scale makes its 530 pixels, keeping one height from page to page. The
// windows are kept as pictures in the build directory to be looked at.
#include "desktop_session.h"
#include "wizard_inspection.h"

#include "app/fx_vmo_builder.h"
#include "app/vmo_app.h"
#include "builder/windows/build_dialogs.h"
#include "builder/build_face.h"
#include "builder/build_texts.h"
#include "builder/windows/fx_builder_app.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"
#include "wizard/FXQScale.h"
#include "wizard/fx_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

using namespace FX;

namespace {

struct desktop {
  int dpi;
  const char* screen; // as large as a real screen of that resolution
  const char* label;
  bool picture_column = true; // false: the column gives way to fit the screen
  const char* work_area = nullptr; // x,y,w,h announced as _NET_WORKAREA
};

const desktop desktops[] = {{144, "1920x1440x24", "144dpi"}, {192, "2560x2048x24", "192dpi"}};
// The pages also at 192 dpi on a 1920 x 1080 screen with a panel at the
// top, too low for the window at that scale with its picture column.
const desktop page_desktops[] = {
    desktops[0], desktops[1], {192, "1920x1080x24", "192dpi_1080", false, "0,48,1920,1032"}};

// One application of the process at one resolution, on an X server of its
// own; a case at another resolution ends both and starts them anew.
class high_dpi_display {
public:
  vmo_app* at(const desktop& wanted) {
    if (application && dpi == wanted.dpi && screen == wanted.screen)
      return application;
    end();
    session = std::make_unique<desktop_session>();
    if (!session->start_x_server(wanted.dpi, wanted.screen))
      return nullptr;
    if (wanted.work_area &&
        run_command(std::string("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA ") +
                    wanted.work_area)
                .status != 0)
      return nullptr;
    if (!use_machine_with_every_page().empty())
      return nullptr;
    application = new vmo_app;
    static char name[] = "high_dpi_pages_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    application->init(argc, argv, false);
    if (!application->openDisplay())
      return nullptr;
    application->create();
    builder_application = application;
    dpi = wanted.dpi;
    screen = wanted.screen;
    return application;
  }
  void end() {
    delete application;
    application = nullptr;
    builder_application = nullptr;
    session.reset();
  }
  ~high_dpi_display() { end(); }

private:
  std::unique_ptr<desktop_session> session;
  vmo_app* application = nullptr;
  int dpi = 0;
  std::string screen;
};

high_dpi_display display;

// The application ends before the tests' static objects do.
class display_ending : public ::testing::Environment {
public:
  void TearDown() override { display.end(); }
};

const auto* const ending = ::testing::AddGlobalTestEnvironment(new display_ending);

std::string picture_name(const desktop& at, const std::string& what) {
  return std::string(at.label) + "-" + what;
}

// The window's frame-less area lies on the root window.
std::string off_screen(FXWindow* window) {
  FXWindow* root = window->getApp()->getRootWindow();
  FXint x = 0, y = 0;
  root->translateCoordinatesFrom(x, y, window, 0, 0);
  if (x >= 0 && y >= 0 && x + window->getWidth() <= root->getWidth() &&
      y + window->getHeight() <= root->getHeight())
    return "";
  return std::to_string(window->getWidth()) + "x" + std::to_string(window->getHeight()) + " at " +
         std::to_string(x) + "," + std::to_string(y) + " on a screen of " +
         std::to_string(root->getWidth()) + "x" + std::to_string(root->getHeight());
}

// The window lies within the work area the desktop announces.
std::string outside_work_area(FXWindow* window, const desktop& at) {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  if (!at.work_area || std::sscanf(at.work_area, "%d,%d,%d,%d", &x0, &y0, &w, &h) != 4)
    return "";
  FXint x = 0, y = 0;
  window->getApp()->getRootWindow()->translateCoordinatesFrom(x, y, window, 0, 0);
  if (x >= x0 && y >= y0 && x + window->getWidth() <= x0 + w && y + window->getHeight() <= y0 + h)
    return "";
  return std::to_string(window->getWidth()) + "x" + std::to_string(window->getHeight()) + " at " +
         std::to_string(x) + "," + std::to_string(y) + " outside the work area " + at.work_area;
}

std::string test_name(std::string name) {
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// A box or a build dialog on one of the desktops.
template <class Case> struct shown_at {
  desktop at;
  const Case* shown;
};

template <class Case> void PrintTo(const shown_at<Case>& c, std::ostream* out) {
  *out << c.at.dpi << " dpi " << c.shown->name;
}

template <class Case, size_t count>
std::vector<shown_at<Case>> on_every_desktop(const Case (&cases)[count]) {
  std::vector<shown_at<Case>> every;
  for (const desktop& at : desktops)
    for (const Case& shown : cases)
      every.push_back({at, &shown});
  return every;
}

template <class Case> std::string name_of(const ::testing::TestParamInfo<shown_at<Case>>& info) {
  return test_name(std::to_string(info.param.at.dpi) + "dpi_" + info.param.shown->name);
}

// The wizard's pages.
struct page_at {
  desktop at;
  const mode_case* mode;
  size_t page; // in mode->pages
};

void PrintTo(const page_at& c, std::ostream* out) {
  *out << c.at.dpi << " dpi " << c.mode->name << " " << c.mode->pages[c.page].picture;
}

std::vector<page_at> every_page() {
  std::vector<page_at> cases;
  for (const desktop& at : page_desktops)
    for (const mode_case* mode : {&builder_mode, &setup_mode})
      for (size_t page = 0; page < mode->pages.size(); ++page)
        cases.push_back({at, mode, page});
  return cases;
}

class high_dpi_page : public ::testing::TestWithParam<page_at> {};

// The pages before the one pictured are shown on the way, as a user meets
// them, so that the window's height is checked along them.
TEST_P(high_dpi_page, shows_its_texts_unclipped_on_the_screen) {
  const page_at& c = GetParam();
  vmo_app* application = display.at(c.at);
  ASSERT_NE(application, nullptr) << "no display at " << c.at.dpi << " dpi";
  ASSERT_DOUBLE_EQ(fxqScale(application), c.at.dpi / 96.0);
  application->under_install_flag = c.mode->setup;
  std::unique_ptr<fx_vmo_builder> wizard(new fx_vmo_builder(application));
  wizard->create();
  wizard->show(PLACEMENT_SCREEN);
  settle();
  EXPECT_EQ(wizard->getWidth(), fxqScaled(application, 530));
  const FXint first_height = wizard->getHeight();
  for (size_t i = 0; i <= c.page; ++i) {
    ASSERT_TRUE(wizard->showPage(c.mode->pages[i].id));
    settle();
    EXPECT_EQ(wizard->getHeight(), first_height)
        << "the window changed its size on " << c.mode->pages[i].picture;
  }
  const page_case& page = c.mode->pages[c.page];
  EXPECT_EQ(wizard->getNextButton()->getText(), stripHotKey(fxqCatalogueText(page.next_caption)));
  EXPECT_EQ(clipped_text_in(wizard.get()), "");
  EXPECT_EQ(off_screen(wizard.get()), "");
  EXPECT_EQ(outside_work_area(wizard.get(), c.at), "");
  const FXint accent =
      accent_pixels_in_picture(wizard.get(), SCREENSHOT_DIR,
                               picture_name(c.at, std::string(c.mode->name) + "-" + page.picture));
  if (page.picture_layout && c.at.picture_column)
    EXPECT_GT(accent, 10000) << "the accent strip FXRGB(0,102,51) is missing";
  else
    EXPECT_LT(accent, 100);
  wizard.reset();
  application->under_install_flag = false;
  settle();
}

INSTANTIATE_TEST_SUITE_P(pages, high_dpi_page, ::testing::ValuesIn(every_page()),
                         [](const ::testing::TestParamInfo<page_at>& info) {
                           const page_at& c = info.param;
                           return test_name(std::string(c.at.label) + "_" + c.mode->name + "_" +
                                            c.mode->pages[c.page].picture);
                         });

// The message boxes, with the texts and arguments the program gives them.
using show_box = FXuint (*)(FXWindow*, FXuint, const FXString&, const FXchar*, ...);

struct box_case {
  const char* name;
  FXint caption;
  FXint text; // 0: below is the whole text
  show_box show;
  FXuint buttons;
  const char* argument = nullptr; // for the text's "%s" or "%d"
  const char* below = "";         // a paragraph after the text
};

const show_box information = &volmobld::FXMessageBox::information;
const show_box question = &volmobld::FXMessageBox::question;
const show_box error = &volmobld::FXMessageBox::error;
const char* const next_image = "/home/anna/.volmobld/Bootdiskette für Anna-2.img";
const char* const next_image_below = "\n\n/home/anna/.volmobld/Bootdiskette für Anna-2.img";

// Captions: 781 the builder's title, 785 the product, 672 "Fehler".
const box_case boxes[] = {
    {"success", 781, 221, information, MBOX_OK, nullptr, "\n\n/home/anna/.volmobld/floppy-a.img"},
    {"reboot-question", 785, 711, question, MBOX_YES_NO},
    {"next-image", 781, build_text::next_diskette, information, MBOX_OK, "2", next_image_below},
    {"uninstall-question", 785, 1016, question, MBOX_YES_NO},
    {"uninstall-failed", 785, 1017, error, MBOX_OK},
    {"uninstall-done", 785, 1018, information, MBOX_OK},
    {"uninstall-restart", 785, 712, question, MBOX_YES_NO},
    {"repeat-build", 672, build_text::repeat_build, error, MBOX_OK_CANCEL},
    {"build-failed", 672, build_text::build_failed, error, MBOX_OK},
    {"no-diskette", 672, build_text::no_diskette, error, MBOX_OK, "A:"},
    {"diskette-protected", 672, build_text::diskette_protected, error, MBOX_OK, "A:"},
    {"remove-protection", 672, build_text::remove_protection, error, MBOX_OK_CANCEL, "A:"},
    {"create-failed", 672, build_text::create_failed, error, MBOX_OK, next_image},
    {"file-not-found", 672, build_text::file_not_found, error, MBOX_OK, "kelvane.sys"},
    {"redo-diskette", 672, build_text::redo_diskette, error, MBOX_OK_CANCEL},
    {"insert-diskette", 672, build_text::insert_diskette, error, MBOX_OK_CANCEL, "A:"},
    {"not-enough-space", 672, build_text::not_enough_space, error, MBOX_OK},
    {"boot-sector-unread", 672, build_text::boot_sector_unread, error, MBOX_OK},
    {"file-unread", 672, build_text::file_unread, error, MBOX_OK, "volmo.exe"},
    {"boot-sector-unwritten", 672, build_text::boot_sector_unwritten, error, MBOX_OK},
    {"file-unwritten", 672, build_text::file_unwritten, error, MBOX_OK, "volmo.exe"},
    {"start-error", 672, 0, error, MBOX_OK, nullptr,
     "/home/anna/.volmobld/machine.ini: line 7: \"floppy\" needs the file of an image\n"
     "volmobld --build A: takes no further argument"},
};

class high_dpi_box : public ::testing::TestWithParam<shown_at<box_case>> {};

TEST_P(high_dpi_box, keeps_within_its_width_on_the_screen_and_clips_nothing) {
  const shown_at<box_case>& c = GetParam();
  vmo_app* application = display.at(c.at);
  ASSERT_NE(application, nullptr) << "no display at " << c.at.dpi << " dpi";
  const box_case& box = *c.shown;
  box_catcher catcher(SCREENSHOT_DIR, picture_name(c.at, std::string("box-") + box.name));
  application->addTimeout(&catcher, 1, 10);
  FXString text;
  if (box.text != 0)
    text = box.argument ? FXString(catalogue_message(box.text, box.argument).c_str())
                        : fxqCatalogueText(box.text);
  text += box.below;
  box.show(application->getRootWindow(), box.buttons, fxqCatalogueText(box.caption), "%s",
           text.text());
  EXPECT_EQ(catcher.title, fxqCatalogueText(box.caption));
  EXPECT_EQ(catcher.clipped, "");
  EXPECT_LE(catcher.width, fxqScaled(application, volmobld::FXMessageBox::MAX_WIDTH));
  FXWindow* root = application->getRootWindow();
  EXPECT_TRUE(catcher.x >= 0 && catcher.y >= 0 && catcher.x + catcher.width <= root->getWidth() &&
              catcher.y + catcher.height <= root->getHeight())
      << catcher.width << "x" << catcher.height << " at " << catcher.x << "," << catcher.y;
}

INSTANTIATE_TEST_SUITE_P(boxes, high_dpi_box, ::testing::ValuesIn(on_every_desktop(boxes)),
                         name_of<box_case>);

// The build's status and progress dialogs, shown as the build shows them.
struct dialog_case {
  const char* name;
  void (*show)(fx_build_dialogs& dialogs);
};

const dialog_case dialogs[] = {
    {"initialising",
     [](fx_build_dialogs& d) {
       d.show_status(catalogue_string(build_text::builder_title),
                     catalogue_string(build_text::initialising));
     }},
    {"reading-boot-sector",
     [](fx_build_dialogs& d) {
       d.show_status(catalogue_string(build_text::builder_title),
                     catalogue_string(build_text::reading_boot_sector));
     }},
    {"writing-boot-sector",
     [](fx_build_dialogs& d) {
       d.show_status(catalogue_string(build_text::builder_title),
                     catalogue_string(build_text::writing_boot_sector));
     }},
    {"progress",
     [](fx_build_dialogs& d) {
       d.show_progress(catalogue_string(build_text::builder_title), 1000);
       d.show_copying("ramdisk.exe");
       d.advance_progress(400);
     }},
};

fx_dialog* shown_build_dialog(FXApp* application) {
  for (FXWindow* window = application->getRootWindow()->getFirst(); window;
       window = window->getNext())
    if (window->isMemberOf(FXMETACLASS(fx_dialog)) && window->shown())
      return static_cast<fx_dialog*>(window);
  return nullptr;
}

class high_dpi_dialog : public ::testing::TestWithParam<shown_at<dialog_case>> {};

TEST_P(high_dpi_dialog, shows_its_text_unclipped_on_the_screen) {
  const shown_at<dialog_case>& c = GetParam();
  vmo_app* application = display.at(c.at);
  ASSERT_NE(application, nullptr) << "no display at " << c.at.dpi << " dpi";
  fx_build_dialogs build;
  c.shown->show(build);
  fx_dialog* dialog = shown_build_dialog(application);
  ASSERT_NE(dialog, nullptr);
  settle();
  EXPECT_EQ(dialog->getTitle(), fxqCatalogueText(build_text::builder_title));
  EXPECT_GE(dialog->getWidth(), fxqScaled(application, 350));
  EXPECT_EQ(clipped_text_in(dialog), "");
  EXPECT_EQ(off_screen(dialog), "");
  accent_pixels_in_picture(dialog, SCREENSHOT_DIR,
                           picture_name(c.at, std::string("dialog-") + c.shown->name));
  build.close_status();
  EXPECT_EQ(shown_build_dialog(application), nullptr);
}

INSTANTIATE_TEST_SUITE_P(dialogs, high_dpi_dialog, ::testing::ValuesIn(on_every_desktop(dialogs)),
                         name_of<dialog_case>);

} // namespace
