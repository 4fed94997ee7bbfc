// The wizard dialog driven through its real widgets: navigation, history,
// vetoes, page lifetime, the header protocol and the button captions.
#include "gui_test_support.h"
#include "test_wizard.h"

#include "wizard/FXQCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace FX;

namespace {

// Catalogue entries of the wizard's button captions, used with fxqCatalogueText and shown_text.
enum : FXint {
  TEXT_BACK = 1059,
  TEXT_CANCEL = 1060,
  TEXT_FINISH = 1061,
  TEXT_NEXT = 1063,
  TEXT_CONTINUE = 1064
};

class wizard_dialog : public wizard_test {
protected:
  void SetUp() override {
    wizard_test::SetUp();
    // Reset because the one application of the process lives through every test.
    test_app()->quit_requests = 0;
  }

  // A wizard of scripted pages 0..count-1, one after the other.
  test_wizard* make_linear(int count, FXuint opts = test_wizard::DEFAULT_OPTIONS) {
    wizard = new test_wizard(opts);
    for (int id = 0; id < count; ++id) {
      wizard->add(id, scripted_page());
      // Chains -1 to 0 to 1 and so on, so Next on the last page finds no entry and gets -1. count
      // 3 gives {-1: 0, 0: 1, 1: 2}.
      wizard->next_page[id - 1] = id;
    }
    return wizard;
  }

  // The first map is what shows the first page, so tests call this before looking at pages.
  void start() { show_and_wait(wizard, PLACEMENT_SCREEN); }

  bool saw(const std::string& event) const {
    return std::find(wizard->events.begin(), wizard->events.end(), event) != wizard->events.end();
  }
};

// The first page shown is whatever getNextPage answers for -1, here 2, so pages 0 and 1 are never
// made. With an empty history Back is disabled.
TEST_F(wizard_dialog, first_map_shows_the_page_that_follows_minus_one) {
  make_linear(4);
  wizard->next_page[-1] = 2;
  start();
  EXPECT_EQ(wizard->getCurrentPage(), 2);
  EXPECT_TRUE(saw("prepare 2"));
  EXPECT_TRUE(saw("created 2"));
  EXPECT_FALSE(wizard->getBackButton()->isEnabled());
  EXPECT_EQ(test_app()->quit_requests, 0);
}

// next_page is empty, so getNextPage(-1) is -1: on its first map the wizard finishes at once,
// without preparing or entering any page, and asks to quit once.
TEST_F(wizard_dialog, first_map_finishes_when_there_is_no_first_page) {
  wizard = new test_wizard;
  wizard->add(0, scripted_page());
  start();
  EXPECT_EQ(wizard->getCurrentPage(), -1);
  EXPECT_EQ(wizard->events, std::vector<std::string>{"finish"});
  EXPECT_EQ(test_app()->quit_requests, 1);
}

TEST_F(wizard_dialog, next_and_back_walk_the_history) {
  make_linear(3);
  start();
  EXPECT_EQ(wizard->getCurrentPage(), 0);
  EXPECT_FALSE(wizard->getBackButton()->isEnabled());

  next();
  next();
  EXPECT_EQ(wizard->getCurrentPage(), 2);
  EXPECT_TRUE(wizard->getBackButton()->isEnabled());

  back();
  EXPECT_EQ(wizard->getCurrentPage(), 1);
  EXPECT_TRUE(saw("leave 2"));
  back();
  EXPECT_EQ(wizard->getCurrentPage(), 0);
  EXPECT_FALSE(wizard->getBackButton()->isEnabled());

  back(); // on the first page Back does nothing
  EXPECT_EQ(wizard->getCurrentPage(), 0);
  // Page 0 was made twice, once on the first map and again on the way back, since a page without
  // WIZPAGE_KEEP is released when it is left.
  EXPECT_EQ(test_page::scripts[0].made, 2);
}

// Next on page 1 finds no next page, which finishes the wizard and asks to quit exactly once.
TEST_F(wizard_dialog, last_page_finishes_and_asks_the_application_to_quit) {
  make_linear(2);
  start();
  next();
  next();
  EXPECT_EQ(wizard->getCurrentPage(), -1);
  EXPECT_TRUE(saw("finish"));
  EXPECT_EQ(test_app()->quit_requests, 1);
}

struct back_skip_case {
  const char* name;
  FXuint flags[4]; // of pages 0..3, visited in order
  int expected;    // the page Back from page 3 shows
};

void PrintTo(const back_skip_case& c, std::ostream* out) {
  *out << c.name;
}

class wizard_back_skip : public wizard_dialog,
                         public ::testing::WithParamInterface<back_skip_case> {};

TEST_P(wizard_back_skip, back_from_the_last_page) {
  const back_skip_case& c = GetParam();
  wizard = new test_wizard;
  // The same chain as make_linear, with each page given its case's flags.
  for (int id = 0; id < 4; ++id) {
    wizard->add(id, scripted_page(c.flags[id]));
    wizard->next_page[id - 1] = id;
  }
  start();
  next();
  next();
  next();
  ASSERT_EQ(wizard->getCurrentPage(), 3);
  back();
  EXPECT_EQ(wizard->getCurrentPage(), c.expected);
}

const FXuint SKIP = WIZPAGE_SKIPPABLE;
const FXuint BACKSKIP = WIZPAGE_BACKSKIP;

// From page 3: without BACKSKIP, Back goes to 2 whatever the earlier flags. With BACKSKIP it
// passes skippable pages and stops at the first one that is not skippable, or at one that is
// itself BACKSKIP; if every earlier page is skippable, it stays on 3.
INSTANTIATE_TEST_SUITE_P(
    walks, wizard_back_skip,
    ::testing::Values(
        back_skip_case{"plain_back", {0, SKIP, SKIP, 0}, 2},
        back_skip_case{"skips_skippable_pages", {0, SKIP, SKIP, BACKSKIP}, 0},
        back_skip_case{"stops_at_the_first_page_not_skippable", {0, 0, SKIP, BACKSKIP}, 1},
        back_skip_case{"stops_at_another_backskip_page", {0, 0, SKIP | BACKSKIP, BACKSKIP}, 2},
        back_skip_case{"stays_when_every_page_is_skippable", {SKIP, SKIP, SKIP, BACKSKIP}, 3}),
    [](const ::testing::TestParamInfo<back_skip_case>& info) { return info.param.name; });

// The skipped pages must leave the history as well: after the jump to 0 it is empty and Back is
// disabled, as if 1 and 2 had never been shown.
TEST_F(wizard_dialog, back_skip_pops_the_skipped_history) {
  wizard = new test_wizard;
  const FXuint flags[] = {0, SKIP, SKIP, BACKSKIP};
  for (int id = 0; id < 4; ++id) {
    wizard->add(id, scripted_page(flags[id]));
    wizard->next_page[id - 1] = id;
  }
  start();
  next();
  next();
  next();
  back();
  EXPECT_EQ(wizard->getCurrentPage(), 0);
  EXPECT_TRUE(wizard->history_empty());
  EXPECT_FALSE(wizard->getBackButton()->isEnabled());
}

// Each refusal is tried alone. can_next and can_back keep page 1 in place. A page refusing Cancel,
// a page handling SEL_CLOSE and a wizard whose canClose is false each keep Cancel and close
// requests from asking to quit. Once nothing refuses, Cancel and a close request each add one quit
// request.
TEST_F(wizard_dialog, page_vetoes_keep_the_wizard_where_it_is) {
  make_linear(3);
  start();
  next();
  ASSERT_EQ(wizard->getCurrentPage(), 1);
  page_script& page = test_page::scripts[1];

  page.can_next = false;
  next();
  EXPECT_EQ(wizard->getCurrentPage(), 1);

  page.can_back = false;
  back();
  EXPECT_EQ(wizard->getCurrentPage(), 1);

  page.can_cancel = false;
  click(wizard->getCancelButton());
  EXPECT_EQ(test_app()->quit_requests, 0);

  page.can_cancel = true;
  page.veto_close = true;
  click(wizard->getCancelButton());
  wizard->handle(wizard, FXSEL(SEL_CLOSE, 0), nullptr);
  EXPECT_EQ(test_app()->quit_requests, 0);

  page.veto_close = false;
  wizard->allow_close = false;
  click(wizard->getCancelButton());
  wizard->handle(wizard, FXSEL(SEL_CLOSE, 0), nullptr);
  EXPECT_EQ(test_app()->quit_requests, 0);
  EXPECT_EQ(wizard->getCurrentPage(), 1);

  wizard->allow_close = true;
  click(wizard->getCancelButton());
  EXPECT_EQ(test_app()->quit_requests, 1);
  wizard->handle(wizard, FXSEL(SEL_CLOSE, 0), nullptr);
  EXPECT_EQ(test_app()->quit_requests, 2);
}

TEST_F(wizard_dialog, can_go_back_refusal_leaves_the_page_in_place) {
  make_linear(3);
  start();
  next();
  next();
  wizard->allow_back = false;
  // The Back command is sent directly so that its result can be checked: 0 when canGoBack refuses.
  EXPECT_EQ(wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_BACK), nullptr), 0);
  EXPECT_EQ(wizard->getCurrentPage(), 2);
}

TEST_F(wizard_dialog, prepare_page_stops_next_with_zero) {
  make_linear(3);
  wizard->prepare_answer[1] = 0;
  start();
  // An answer of 0 for page 1 stops Next: the command returns 0, page 0 stays, and nothing goes
  // onto the history.
  EXPECT_EQ(wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_NEXT), nullptr), 0);
  settle();
  EXPECT_EQ(wizard->getCurrentPage(), 0);
  EXPECT_TRUE(wizard->history_empty());
}

TEST_F(wizard_dialog, negative_prepare_answer_shows_the_other_page) {
  make_linear(4);
  // A negative answer sends the wizard elsewhere: -3 while preparing page 2 leads to page 3. Page
  // 2 is never entered and is not kept in the history, so Back from 3 goes to 1.
  wizard->prepare_answer[2] = -3;
  start();
  next();
  next();
  EXPECT_EQ(wizard->getCurrentPage(), 3);
  EXPECT_TRUE(saw("prepare 3"));
  EXPECT_FALSE(saw("enter 2"));
  back();
  EXPECT_EQ(wizard->getCurrentPage(), 1);
}

// The walk is 0, 1, 2, 1, 2, 1. Page 1, with WIZPAGE_KEEP, keeps its page object, container and
// label, is made once and never released, and is hidden while 2 shows. Page 2 is made and released
// twice and has no page object while it is not shown.
TEST_F(wizard_dialog, kept_page_survives_while_others_are_made_anew) {
  wizard = new test_wizard;
  wizard->add(0, scripted_page());
  wizard->add(1, scripted_page(WIZPAGE_KEEP));
  wizard->add(2, scripted_page());
  wizard->next_page = {{-1, 0}, {0, 1}, {1, 2}};
  start();
  next();
  // The node returned by findPage persists across navigation, so its fields can be compared after
  // the walk.
  FXQWizardPageNode* kept = wizard->findPage(1);
  FXQWizardPage* keptPage = kept->page;
  FXPacker* keptContainer = kept->container;
  FXWindow* keptLabel = keptContainer->getFirst();

  next();
  EXPECT_FALSE(keptContainer->shown());
  back();
  next();
  back();

  EXPECT_EQ(wizard->getCurrentPage(), 1);
  EXPECT_EQ(kept->page, keptPage);
  EXPECT_EQ(kept->container, keptContainer);
  EXPECT_EQ(keptContainer->getFirst(), keptLabel);
  EXPECT_TRUE(keptContainer->shown());
  EXPECT_EQ(test_page::scripts[1].made, 1);
  EXPECT_EQ(test_page::scripts[1].released, 0);
  EXPECT_EQ(test_page::scripts[2].made, 2);
  EXPECT_EQ(test_page::scripts[2].released, 2);
  EXPECT_EQ(wizard->findPage(2)->page, nullptr);
}

// With WIZPAGE_ASK_PAGE the title comes from the page's getTitle, while the subtitle still comes
// from the description. A page answering no title leaves the old title, and a description with a
// title but no subtitle clears the subtitle.
TEST_F(wizard_dialog, header_texts_can_come_from_the_page) {
  wizard = new test_wizard;
  FXQWizardPageInfo asking = scripted_page();
  asking.title = WIZPAGE_ASK_PAGE;
  asking.subtitle = u"Untertitel der Beschreibung";
  FXQWizardPageInfo direct = scripted_page();
  direct.title = u"Titel der Beschreibung";
  wizard->add(0, asking);
  wizard->add(1, asking);
  wizard->add(2, direct);
  wizard->next_page = {{-1, 0}, {0, 1}, {1, 2}};
  test_page::scripts[0].title = "Titel der Seite";
  start();
  EXPECT_STREQ(wizard->getTitleLabel()->getText().text(), "Titel der Seite");
  EXPECT_STREQ(wizard->getSubtitleLabel()->getText().text(), "Untertitel der Beschreibung");

  next(); // page 1 asks its page, which has no title: the old one stays
  EXPECT_STREQ(wizard->getTitleLabel()->getText().text(), "Titel der Seite");

  next();
  EXPECT_STREQ(wizard->getTitleLabel()->getText().text(), "Titel der Beschreibung");
  EXPECT_STREQ(wizard->getSubtitleLabel()->getText().text(), "");
}

TEST_F(wizard_dialog, next_caption_follows_the_page_kind) {
  wizard = new test_wizard;
  wizard->add(0, scripted_page(WIZPAGE_PICTURE));  // first picture page: "&Weiter >"
  wizard->add(1, scripted_page(WIZPAGE_CONTINUE)); // header page: "&Fortsetzen"
  wizard->add(2, scripted_page(WIZPAGE_PICTURE));  // keeps the caption it had
  wizard->add(3, scripted_page(WIZPAGE_PICTURE));  // keeps what enteringPage set
  wizard->add(4, scripted_page());                 // header page: "&Weiter >"
  wizard->next_page = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}};
  wizard->next_caption_on_entry[0] = fxqCatalogueText(TEXT_FINISH);
  wizard->next_caption_on_entry[3] = fxqCatalogueText(TEXT_FINISH);
  start();
  FXButton* nextButton = wizard->getNextButton();
  EXPECT_EQ(nextButton->getText(), shown_text(TEXT_NEXT));
  // shown_text drops the hot key mark; the literal checks the German entry itself.
  EXPECT_STREQ(nextButton->getText().text(), "Weiter >");

  // A changed Cancel caption shows that changing pages sets it again from the catalogue.
  wizard->getCancelButton()->setText("anders");
  next();
  EXPECT_EQ(nextButton->getText(), shown_text(TEXT_CONTINUE));
  EXPECT_STREQ(nextButton->getText().text(), "Fortsetzen");
  EXPECT_EQ(wizard->getCancelButton()->getText(), shown_text(TEXT_CANCEL));

  next();
  EXPECT_EQ(nextButton->getText(), shown_text(TEXT_CONTINUE));
  next();
  EXPECT_EQ(nextButton->getText(), shown_text(TEXT_FINISH));
  next();
  EXPECT_EQ(nextButton->getText(), shown_text(TEXT_NEXT));
  EXPECT_EQ(wizard->getBackButton()->getText(), shown_text(TEXT_BACK));
  EXPECT_STREQ(wizard->getBackButton()->getText().text(), "< Zurück");
}

// A picture page's container sits in the picture frame and a header page's in the header frame;
// the header bar takes the page's background, and the title its text colour and the bold font.
TEST_F(wizard_dialog, picture_and_header_layouts) {
  wizard = new test_wizard;
  FXQWizardPageInfo picture = scripted_page(WIZPAGE_PICTURE);
  picture.backColor = FXRGB(0, 0, 120);
  FXQWizardPageInfo header = scripted_page();
  header.backColor = FXRGB(255, 255, 255);
  header.textColor = FXRGB(10, 20, 30);
  wizard->add(0, picture);
  wizard->add(1, header);
  wizard->next_page = {{-1, 0}, {0, 1}};
  start();
  EXPECT_EQ(wizard->page_switcher()->getCurrent(), 0);
  EXPECT_EQ(wizard->findPage(0)->container->getParent(), wizard->picture_frame());

  next();
  EXPECT_EQ(wizard->page_switcher()->getCurrent(), 1);
  EXPECT_EQ(wizard->findPage(1)->container->getParent(), wizard->header_frame());
  EXPECT_EQ(wizard->header_bar()->getBackColor(), FXRGB(255, 255, 255));
  EXPECT_EQ(wizard->getTitleLabel()->getTextColor(), FXRGB(10, 20, 30));
  EXPECT_EQ(wizard->getTitleLabel()->getFont(), test_app()->getBoldFont());
}

TEST_F(wizard_dialog, every_button_gets_the_width_of_the_widest_caption) {
  make_linear(1, test_wizard::DEFAULT_OPTIONS | WIZARD_HELP);
  start();
  FXMainWindow other(test_app(), "Messung");
  FXint expected = 70;
  // The expected width is the widest default width of a button showing any caption, plus 10, and
  // never below 70. Probe buttons with a thick raised frame and padding 2 are made in a separate
  // window to measure it.
  for (FXint entry : {TEXT_CANCEL, TEXT_NEXT, TEXT_BACK, TEXT_CONTINUE, TEXT_FINISH}) {
    FXButton probe(&other, fxqCatalogueText(entry), nullptr, nullptr, 0, FRAME_RAISED | FRAME_THICK,
                   0, 0, 0, 0, 2, 2, 2, 2);
    expected = std::max(expected, probe.getDefaultWidth() + 10);
  }
  for (FXButton* button : {wizard->getNextButton(), wizard->getBackButton(),
                           wizard->getCancelButton(), wizard->getHelpButton()}) {
    EXPECT_EQ(button->getWidth(), expected) << button->getText().text();
    EXPECT_TRUE(button->getLayoutHints() & LAYOUT_FIX_WIDTH);
  }
}

TEST_F(wizard_dialog, help_button_reaches_on_help) {
  make_linear(1, test_wizard::DEFAULT_OPTIONS | WIZARD_HELP);
  start();
  click(wizard->getHelpButton());
  EXPECT_TRUE(saw("help"));
}

// Shown page containers, in both frames.
int shown_containers(test_wizard* w) {
  int shown = 0;
  for (FXWindow* frame :
       {static_cast<FXWindow*>(w->picture_frame()), static_cast<FXWindow*>(w->header_frame())})
    for (FXWindow* child = frame->getFirst(); child; child = child->getNext())
      shown += child->isMemberOf(FXMETACLASS(FXPacker)) && child->getTarget() && child->shown();
  return shown;
}

TEST_F(wizard_dialog, refused_finish_stays_on_its_page) {
  make_linear(2);
  start();
  next();
  FXQWizardPage* last = wizard->findPage(1)->page;
  // canClose false refuses the finish: page 1 stays with the same page object and one shown
  // container.
  wizard->allow_close = false;

  next();
  EXPECT_EQ(test_app()->quit_requests, 0);
  EXPECT_EQ(wizard->getCurrentPage(), 1);
  EXPECT_EQ(wizard->findPage(1)->page, last);
  EXPECT_EQ(shown_containers(wizard), 1);

  wizard->hide(); // a later map presses nothing
  settle();
  show_and_wait(wizard);
  EXPECT_EQ(wizard->getCurrentPage(), 1);
  // Still one finish event after the map, so mapping again does not retry the finish.
  EXPECT_EQ(std::count(wizard->events.begin(), wizard->events.end(), "finish"), 1);

  back();
  EXPECT_EQ(wizard->getCurrentPage(), 0);
  // Back from the refused last page releases it once; Next makes it again, and still only one
  // container shows.
  EXPECT_EQ(test_page::scripts[1].released, 1);
  next();
  EXPECT_EQ(wizard->getCurrentPage(), 1);
  EXPECT_EQ(shown_containers(wizard), 1);
}

// After finishing, a new map must neither make a first page again (page 0 made once) nor ask to
// quit again; the last page is released only when destroy() runs.
TEST_F(wizard_dialog, finished_wizard_is_not_restarted_by_a_map_and_releases_its_last_page) {
  make_linear(2);
  start();
  next();
  next();
  ASSERT_EQ(test_app()->quit_requests, 1);
  EXPECT_EQ(wizard->getCurrentPage(), -1);
  wizard->hide();
  settle();
  show_and_wait(wizard);
  EXPECT_EQ(test_app()->quit_requests, 1);
  EXPECT_EQ(test_page::scripts[0].made, 1);
  wizard->destroy();
  EXPECT_EQ(test_page::scripts[1].released, 1);
}

// Mapping again after Next must not prepare another page: page 1 stays and page 2 is never
// prepared.
TEST_F(wizard_dialog, mapping_the_window_again_does_not_press_next) {
  make_linear(3);
  start();
  next();
  wizard->hide();
  settle();
  show_and_wait(wizard);
  EXPECT_EQ(wizard->getCurrentPage(), 1);
  EXPECT_FALSE(saw("prepare 2"));
}

// A page class without a manufacture function.
class abstract_test_page : public FXQWizardPage {
  // The abstract declaration gives a metaclass without a manufacture function, so no object of it
  // can be made from its metaclass.
  FXDECLARE_ABSTRACT(abstract_test_page)
protected:
  abstract_test_page() {}
};

FXIMPLEMENT_ABSTRACT(abstract_test_page, FXQWizardPage, nullptr, 0)

struct refused_page_case {
  const char* name;
  FXuchar kind;
  const FXMetaClass* pageClass;
  bool init_succeeds;
};

void PrintTo(const refused_page_case& c, std::ostream* out) {
  *out << c.name;
}

class wizard_refused_page : public wizard_dialog,
                            public ::testing::WithParamInterface<refused_page_case> {};

// Every case must leave page 0 in place with its page object and an empty history, and give page 1
// neither a page object nor a container.
TEST_P(wizard_refused_page, leaves_the_current_page_in_place) {
  const refused_page_case& c = GetParam();
  wizard = new test_wizard;
  wizard->add(0, scripted_page());
  FXQWizardPageInfo refused;
  refused.kind = c.kind;
  refused.pageClass = c.pageClass;
  wizard->add(1, refused);
  wizard->next_page = {{-1, 0}, {0, 1}};
  test_page::scripts[1].init_succeeds = c.init_succeeds;
  start();
  next();
  EXPECT_EQ(wizard->getCurrentPage(), 0);
  EXPECT_TRUE(wizard->history_empty());
  EXPECT_EQ(wizard->findPage(1)->page, nullptr);
  EXPECT_EQ(wizard->findPage(1)->container, nullptr);
  EXPECT_NE(wizard->findPage(0)->page, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    classes, wizard_refused_page,
    ::testing::Values(
        refused_page_case{"no_class", WIZPAGE_CLASS, nullptr, true},
        refused_page_case{"abstract_page_base", WIZPAGE_CLASS, FXMETACLASS(FXQWizardPage), true},
        refused_page_case{"not_a_page", WIZPAGE_CLASS, FXMETACLASS(FXLabel), true},
        refused_page_case{"abstract_page_subclass", WIZPAGE_CLASS_ITEMS,
                          FXMETACLASS(abstract_test_page), true},
        refused_page_case{"init_fails", WIZPAGE_CLASS, FXMETACLASS(test_page), false}),
    [](const ::testing::TestParamInfo<refused_page_case>& info) { return info.param.name; });

TEST_F(wizard_dialog, page_notifications_reach_the_wizard_with_the_current_page) {
  make_linear(2);
  start();
  next();
  int data = 0;
  const FXSelector page1 = FXQWizardDialog::ID_PAGE_FIRST + 1;
  wizard->notifications.clear();
  // SEL_CHANGED and SEL_COMMAND reach the page hooks with the current page and the data pointer
  // unchanged; SEL_SELECTED is not handled and returns 0.
  EXPECT_EQ(wizard->handle(nullptr, FXSEL(SEL_CHANGED, page1), &data), 1);
  EXPECT_EQ(wizard->handle(nullptr, FXSEL(SEL_COMMAND, page1), &data), 1);
  EXPECT_EQ(wizard->handle(nullptr, FXSEL(SEL_SELECTED, page1), &data), 0);
  ASSERT_EQ(wizard->notifications.size(), 2u);
  EXPECT_EQ(wizard->notifications[0].type, FXuint(SEL_CHANGED));
  EXPECT_EQ(wizard->notifications[1].type, FXuint(SEL_COMMAND));
  for (const auto& n : wizard->notifications) {
    EXPECT_EQ(n.current, 1);
    EXPECT_EQ(n.data, &data);
  }
}

TEST_F(wizard_dialog, registers_itself_as_the_main_window) {
  make_linear(1);
  // Making the wizard makes it the main window, and deleting it sets the root window back as main.
  // wizard is cleared so TearDown does not delete it a second time.
  EXPECT_EQ(test_app()->getMainWindow(), wizard);
  delete wizard;
  wizard = nullptr;
  EXPECT_EQ(test_app()->getMainWindow(), test_app()->getRootWindow());
}

TEST_F(wizard_dialog, destroy_releases_the_page_on_screen) {
  make_linear(2);
  start();
  next();
  // destroy() releases the page on screen once and leaves the wizard with no current page.
  wizard->destroy();
  EXPECT_EQ(test_page::scripts[1].released, 1);
  EXPECT_EQ(wizard->getCurrentPage(), -1);
}

} // namespace
