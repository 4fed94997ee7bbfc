// Every page of the wizard in both modes, and every button set of the boxes:
// no two widgets shown together answer the same Alt key. Read from the
// widgets themselves, in the language this process was started in; the
// build registers the program a second time with English asked for.
#include "desktop_session.h"
#include "wizard_inspection.h"

#include "app/fx_vmo_builder.h"
#include "app/vmo_app.h"
#include "language/messages_language.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

using namespace FX;

namespace {

vmo_app* application = nullptr;

class mnemonics_environment : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    ASSERT_EQ(use_machine_with_every_page(), "");
    application = new vmo_app;
    static char name[] = "wizard_mnemonics_test";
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

const auto* const environment = ::testing::AddGlobalTestEnvironment(new mnemonics_environment);

// The hot key a label answers, which FOX keeps to itself: read through a
// pointer to the member, which a derived class may name.
struct hot_key_of : FXLabel {
  static FXHotKey in(FXLabel* label) { return label->*(&hot_key_of::hotkey); }
};

// Every Alt key that two shown widgets of window share, with their texts.
std::string shared_mnemonics(FXWindow* window) {
  std::map<FXHotKey, std::string> seen;
  std::string shared;
  for_each_shown(window, [&](FXWindow* w) {
    if (!w->isMemberOf(FXMETACLASS(FXLabel)))
      return;
    FXLabel* label = static_cast<FXLabel*>(w);
    const FXHotKey key = hot_key_of::in(label);
    if (!key)
      return;
    const std::string text = label->getText().text();
    auto [at, fresh] = seen.emplace(key, text);
    if (!fresh)
      shared += "\"" + at->second + "\" and \"" + text + "\"\n";
  });
  return shared;
}

int mnemonics_in(FXWindow* window) {
  int count = 0;
  for_each_shown(window, [&](FXWindow* w) {
    count += w->isMemberOf(FXMETACLASS(FXLabel)) && hot_key_of::in(static_cast<FXLabel*>(w));
  });
  return count;
}

// The language is the one asked for (the second run asks for English under
// an English locale), never the locale's: both run, one per process.
TEST(mnemonics, speak_the_language_asked_for) {
  EXPECT_STREQ(fxqCatalogueText(1060).text(), messages_in_english() ? "&Cancel" : "&Abbrechen");
}

class page_mnemonics : public ::testing::TestWithParam<mode_case> {};

TEST_P(page_mnemonics, are_unique_on_every_page) {
  application->under_install_flag = GetParam().setup;
  fx_vmo_builder* wizard = new fx_vmo_builder(application);
  wizard->create();
  wizard->show(PLACEMENT_SCREEN);
  for (const page_case& page : GetParam().pages) {
    SCOPED_TRACE(page.picture);
    ASSERT_TRUE(wizard->showPage(page.id));
    settle();
    EXPECT_EQ(shared_mnemonics(wizard), "");
    EXPECT_GE(mnemonics_in(wizard), 2) << "the buttons have their Alt keys";
  }
  delete wizard;
  application->under_install_flag = false;
  settle();
}

INSTANTIATE_TEST_SUITE_P(modes, page_mnemonics, ::testing::Values(builder_mode, setup_mode),
                         [](const ::testing::TestParamInfo<mode_case>& info) {
                           return info.param.name;
                         });

struct button_set {
  const char* name;
  FXuint options;
};

// The button sets the program shows; the others of the toolkit's family it
// never opens (the German "&Alle ignorieren" and "&Abbrechen" share their A).
class box_mnemonics : public ::testing::TestWithParam<button_set> {};

TEST_P(box_mnemonics, are_unique_in_every_box) {
  volmobld::FXMessageBox* box = new volmobld::FXMessageBox(
      application->getRootWindow(), "Volumora", "Text", nullptr, GetParam().options, 0, 0);
  box->create();
  box->show(PLACEMENT_SCREEN);
  settle();
  EXPECT_EQ(shared_mnemonics(box), "");
  EXPECT_GE(mnemonics_in(box), 1);
  delete box;
}

// O&K's K is the odd one out: OK says O where the catalogue may say it.
TEST(ok_mnemonic, is_o_in_english) {
  if (!messages_in_english())
    GTEST_SKIP() << "the German catalogue's \"O&K\" stays as it is";
  EXPECT_STREQ(fxqCatalogueText(81).text(), "&OK");
}

INSTANTIATE_TEST_SUITE_P(
    sets, box_mnemonics,
    ::testing::Values(button_set{"ok", MBOX_OK}, button_set{"ok_cancel", MBOX_OK_CANCEL},
                      button_set{"yes_no", MBOX_YES_NO}),
    [](const ::testing::TestParamInfo<button_set>& info) { return info.param.name; });

} // namespace
