// The choose page built from item groups: selector ids, id assignment, radio
// choices that write their variable and tell the wizard, the description box,
// nesting, and the controls' own rules.
#include "gui_test_support.h"
#include "test_wizard.h"

#include "wizard/FXQWizardChooseItem.h"
#include "wizard/FXQWizardChoosePage.h"
#include "wizard/FXQWizardDescription.h"
#include "wizard/FXQWizardIntControl.h"
#include "wizard/FXQWizardRadio.h"
#include "wizard/FXQWizardStatic.h"
#include "wizard/FXQWizardVerticalItem.h"
#include "wizard/FXQWrapLabel.h"

#include <gtest/gtest.h>

using namespace FX;

namespace {

const FXuint RADIO_OPTIONS = ICON_BEFORE_TEXT | JUSTIFY_LEFT;

struct selector_case {
  FXint control;
  FXint position;
  FXSelector expected; // 0: cannot be encoded
};

TEST(choose_page_selectors, encode_control_id_and_group_position) {
  // Every nonzero expectation fits 10000 + 256 × control + position. For example, control 1 at
  // position 2 gives 10258, and control 39 at position 16 gives the top value 20000. One step
  // further, 39 at 17, cannot be encoded, and neither can control 40, position 256 or any negative
  // input.
  const selector_case cases[] = {
      {0, 0, 10000}, {1, 2, 10258}, {38, 255, 19983}, {39, 16, 20000}, {39, 17, 0},
      {40, 0, 0},    {256, 0, 0},   {0, 256, 0},      {-2, 0, 0},      {0, -1, 0},
  };
  // The streamed message names the failing pair, since all the cases run in one test.
  for (const selector_case& c : cases)
    EXPECT_EQ(FXQWizardChoosePage::controlSelector(c.control, c.position), c.expected)
        << "control " << c.control << " position " << c.position;
}

// A wizard whose page 1 is a choose page made of the groups a test builds;
// page 0 is a plain page to come from and page 2 one to go on to.
class choose_page : public wizard_test {
protected:
  // Pages 0 and 2 are added here, while page 1 is left to show_page because each test first builds
  // its own groups.
  void SetUp() override {
    wizard_test::SetUp();
    wizard = new test_wizard;
    wizard->add(0, scripted_page());
    wizard->add(2, scripted_page());
    // Each pair maps a current page to the next one, with -1 for the start, so the wizard opens on
    // page 0 and Next leads to 1 and then 2.
    wizard->next_page = {{-1, 0}, {0, 1}, {1, 2}};
  }

  // Shows the page of the groups beginning with first.
  void show_page(FXQWizardItem* first, FXuint flags = 0) {
    FXQWizardPageInfo info;
    info.items = first;
    info.flags = flags;
    // The page is added only after its groups are linked; the wizard is shown on page 0 and moved
    // on with next(), so page 1 is built by entering it.
    wizard->add(1, info);
    show_and_wait(wizard, PLACEMENT_SCREEN);
    next();
  }

  FXQWizardChooseItem* radio_group(FXint* variable, std::initializer_list<FXint> ids,
                                   FXQWizardItem* previous = nullptr) {
    // The radios get no variable of their own, so each one takes the group's. The label and
    // description carry the id, so id 2 gives "Wahl 2" and "Beschreibung 2", which the description
    // test reads back.
    FXQWizardChooseItem* group = new FXQWizardChooseItem(previous, variable, "Wählen Sie:");
    for (FXint id : ids)
      group->append(new FXQWizardRadio(id, "Wahl " + FXStringVal(id, 10),
                                       "Beschreibung " + FXStringVal(id, 10), RADIO_OPTIONS,
                                       nullptr));
    return group;
  }

  static FXRadioButton* radio(FXQWizardItem* group, FXint id) {
    // findChild goes by control id, not by position, and the widget exists only while the page is
    // built, so this is used after show_page.
    return static_cast<FXRadioButton*>(group->findChild(id)->getWidget());
  }

  static std::vector<FXint> checks(FXQWizardItem* group, std::initializer_list<FXint> ids) {
    std::vector<FXint> states;
    for (FXint id : ids)
      states.push_back(radio(group, id)->getCheck());
    return states;
  }

  // The page's notifications other than GUI updates.
  std::vector<test_wizard::notification> reports() const {
    std::vector<test_wizard::notification> seen;
    for (const auto& n : wizard->notifications) {
      // GUI updates come with every refresh and would make the counts depend on timing, so they
      // are dropped.
      if (n.type != SEL_UPDATE)
        seen.push_back(n);
    }
    return seen;
  }
};

TEST_F(choose_page, radio_choice_writes_the_variable_and_tells_the_wizard) {
  FXint choice = 2;
  FXQWizardChooseItem* group = radio_group(&choice, {0, 1, 2});
  show_page(group);
  // The starting value 2 checks only the third button when the page is built.
  EXPECT_EQ(checks(group, {0, 1, 2}), (std::vector<FXint>{FALSE, FALSE, TRUE}));

  // Clearing here keeps the notifications from building the page out of the count.
  wizard->notifications.clear();
  click(radio(group, 0));
  settle();
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(checks(group, {0, 1, 2}), (std::vector<FXint>{TRUE, FALSE, FALSE}));
  // The click gives SEL_CHANGED before SEL_COMMAND, both with the wizard on page 1 and the group
  // as data.
  const auto seen = reports();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].type, FXuint(SEL_CHANGED));
  EXPECT_EQ(seen[1].type, FXuint(SEL_COMMAND));
  for (const auto& n : seen) {
    EXPECT_EQ(n.current, 1);
    EXPECT_EQ(n.data, group);
  }
}

TEST_F(choose_page, unchanged_variable_neither_reports_nor_refreshes) {
  FXint choice = 2;
  FXQWizardChooseItem* group = radio_group(&choice, {0, 1, 2});
  show_page(group);
  // Writing the variable behind the page's back makes the click set the value it already holds.
  choice = 0; // the button for 0 is still unchecked
  wizard->notifications.clear();
  click(radio(group, 0));
  settle();
  const auto seen = reports();
  // Only SEL_CHANGED comes through: with no change, no SEL_COMMAND follows and the buttons are not
  // brought back in line, so the button for 2 still shows checked.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, FXuint(SEL_CHANGED));
  EXPECT_EQ(radio(group, 2)->getCheck(), TRUE); // not refreshed
}

TEST_F(choose_page, wizard_answering_zero_stops_the_refresh) {
  FXint choice = 2;
  FXQWizardChooseItem* group = radio_group(&choice, {0, 1, 2});
  show_page(group);
  // The wizard's answer to SEL_COMMAND decides the refresh. With 0 the variable is still written,
  // but the other buttons are left alone, so buttons 0 and 2 both show checked.
  wizard->command_answer = 0;
  click(radio(group, 0));
  settle();
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(checks(group, {0, 1, 2}), (std::vector<FXint>{TRUE, FALSE, TRUE}));
}

TEST_F(choose_page, missing_ids_continue_after_the_explicit_ones) {
  FXint first = 0;
  FXint second = 0;
  // -1 asks for an id to be assigned. The second group is linked after the first, so it sits at
  // position 1.
  FXQWizardChooseItem* explicitIds = radio_group(&first, {0, 3, -1, -1});
  FXQWizardChooseItem* noIds = radio_group(&second, {-1, -1}, explicitIds);
  show_page(explicitIds);
  // Traced: the first group's two -1 entries follow its highest explicit id, 3, and become 4 and
  // 5, while the second group's entries become 1 and 2.
  FXint expected[] = {0, 3, 4, 5};
  FXint n = 0;
  for (FXQWizardControl* c = explicitIds->getFirst(); c; c = c->getNext(), ++n) {
    EXPECT_EQ(c->getId(), expected[n]);
    // All four controls are in the first group, so position 0 goes into each selector, and each
    // control takes that group's variable.
    EXPECT_EQ(c->getWidget()->getSelector(), FXQWizardChoosePage::controlSelector(expected[n], 0));
    EXPECT_EQ(c->getVariable(), &first);
  }
  EXPECT_EQ(noIds->getFirst()->getId(), 1);
  EXPECT_EQ(noIds->getFirst()->getNext()->getId(), 2);
  EXPECT_EQ(noIds->getFirst()->getWidget()->getSelector(),
            FXQWizardChoosePage::controlSelector(1, 1));
  // getIndex gives the group's position, the same number its selectors carry.
  EXPECT_EQ(noIds->getIndex(), 1);
}

TEST_F(choose_page, own_variable_of_a_control_is_kept) {
  FXint groupChoice = 0;
  FXint own = 5;
  FXQWizardChooseItem* group = radio_group(&groupChoice, {0});
  // This radio brings its own variable, and that variable wins over the group's.
  group->append(new FXQWizardRadio(5, "Eigene", "", RADIO_OPTIONS, &own));
  show_page(group);
  EXPECT_EQ(group->findChild(5)->getVariable(), &own);
  EXPECT_EQ(radio(group, 5)->getCheck(), TRUE);
  // Both buttons show checked because each one is compared with its own variable: 5 with own, and
  // 0 with groupChoice.
  EXPECT_EQ(radio(group, 0)->getCheck(), TRUE);
}

// Groups before the one holding the radio button, so that it sits at position.
FXQWizardItem* groups_then_radio(FXint* variable, FXint position, FXint id) {
  // Builds position + 1 groups in a chain. For example, position 17 gives 18 groups, and the radio
  // lands in the last one at index 17, taking the variable the groups share.
  FXQWizardItem* first = nullptr;
  FXQWizardItem* previous = nullptr;
  for (FXint i = 0; i <= position; ++i) {
    previous = new FXQWizardVerticalItem(previous, variable, FXString::null);
    if (!first)
      first = previous;
  }
  previous->append(new FXQWizardRadio(id, "Wahl", "", RADIO_OPTIONS, nullptr));
  return first;
}

TEST_F(choose_page, control_id_that_leaves_the_selector_range_refuses_the_page) {
  FXint choice = 0;
  // controlSelector(39, 17) cannot be encoded, so the page is refused: the wizard stays on page 0
  // and page 1 gets no page object.
  show_page(groups_then_radio(&choice, 17, 39));
  EXPECT_EQ(wizard->getCurrentPage(), 0);
  EXPECT_EQ(wizard->findPage(1)->page, nullptr);
}

TEST_F(choose_page, highest_encodable_control_id_is_accepted) {
  FXint choice = 39;
  // Id 39 at position 16 encodes to 20000, the top of the range, so the page is shown.
  show_page(groups_then_radio(&choice, 16, 39));
  EXPECT_EQ(wizard->getCurrentPage(), 1);
}

TEST_F(choose_page, assigned_id_beyond_the_range_refuses_the_page) {
  FXint choice = 0;
  FXQWizardChooseItem* group = radio_group(&choice, {38, -1, -1}); // 39 fits, 40 does not
  show_page(group);
  // The explicit 38 fits, but the handed-out 40 does not, so the range check covers assigned ids
  // as well.
  EXPECT_EQ(wizard->getCurrentPage(), 0);
}

TEST_F(choose_page, description_follows_the_choice) {
  FXint choice = 1;
  FXQWizardChooseItem* choices = radio_group(&choice, {0, 1});
  // The description sits in a group of its own after the choices; it is given the choices for its
  // texts and the same variable to pick one.
  FXQWizardVerticalItem* box = new FXQWizardVerticalItem(choices, nullptr, FXString::null);
  box->append(new FXQWizardDescription(choices, &choice, FRAME_GROOVE | LAYOUT_FILL_X));
  show_page(choices);
  FXText* text = static_cast<FXText*>(box->getFirst()->getWidget());
  EXPECT_STREQ(text->getText().text(), "Beschreibung 1");
  // The text sits in a group box whose caption is "Beschreibung".
  EXPECT_STREQ(static_cast<FXGroupBox*>(text->getParent())->getText().text(), "Beschreibung");

  EXPECT_FALSE(text->canFocus()); // a short text needs no scrolling

  // Clicking 0 rewrites choice, and the description text follows it.
  click(radio(choices, 0));
  settle();
  EXPECT_STREQ(text->getText().text(), "Beschreibung 0");

  choice = 7; // no choice has it: the text stays
  // Sending SEL_CHANGED straight to the page makes it reread the variable without any click.
  wizard->findPage(1)->page->handle(nullptr, FXSEL(SEL_CHANGED, 0), nullptr);
  EXPECT_STREQ(text->getText().text(), "Beschreibung 0");
  // With 7 no button matches, so all of them show unchecked, while the description keeps its last
  // text.
  EXPECT_EQ(checks(choices, {0, 1}), (std::vector<FXint>{FALSE, FALSE}));
}

TEST_F(choose_page, nesting_groups_hold_the_groups_that_follow) {
  FXint choice = 0;
  FXQWizardItem* before = radio_group(&choice, {0});
  FXQWizardItem* nest = new FXQWizardVerticalItem(before, nullptr, FXString::null);
  // Kind 1 opens a nest that holds the groups after it, up to the item of kind WIZITEM_END_NEST.
  nest->setKind(1);
  FXQWizardItem* inside = radio_group(&choice, {1}, nest);
  FXQWizardItem* end = new FXQWizardVerticalItem(inside, nullptr, FXString::null);
  end->setKind(WIZITEM_END_NEST);
  FXQWizardItem* after = radio_group(&choice, {2}, end);
  show_page(before);

  FXWindow* top = before->getFrame()->getParent();
  // Without page flags, the groups' frames go into a matrix.
  EXPECT_TRUE(top->isMemberOf(FXMETACLASS(FXMatrix)));
  FXWindow* nestFrame = inside->getFrame()->getParent();
  EXPECT_NE(nestFrame, top);
  // The nested group's frame sits in a frame of its own, which is a child of the top matrix; the
  // group after the end item goes back into the top.
  EXPECT_EQ(nestFrame->getParent(), top);
  EXPECT_EQ(after->getFrame()->getParent(), top);
  EXPECT_EQ(before->getIndex(), 0);
  EXPECT_EQ(inside->getIndex(), 2);
  EXPECT_EQ(after->getIndex(), 4);
  // The nest and end items still take positions 1 and 3, so the groups count 0, 2 and 4, while the
  // nesting item itself reports -1.
  EXPECT_EQ(nest->getIndex(), -1);

  // The selector carries position 4, and the page still has to find the group there despite the
  // nest.
  click(radio(after, 2)); // the position in the selector still finds the group
  settle();
  EXPECT_EQ(choice, 2);
}

TEST_F(choose_page, top_frame_and_captions) {
  FXint choice = 0;
  FXQWizardItem* captioned = radio_group(&choice, {0});
  FXQWizardItem* plain = new FXQWizardVerticalItem(captioned, nullptr, FXString::null);
  // WIZPAGE_VERTICAL puts a vertical frame on top instead of a matrix.
  show_page(captioned, WIZPAGE_VERTICAL);
  FXComposite* top = static_cast<FXComposite*>(wizard->findPage(1)->container->getFirst());
  EXPECT_TRUE(top->isMemberOf(FXMETACLASS(FXVerticalFrame)));
  // The choose group's caption becomes a label before its frame; the plain group, with a null
  // caption, adds only its frame.
  ASSERT_EQ(top->numChildren(), 3); // caption label, frame, frame
  EXPECT_STREQ(static_cast<FXLabel*>(top->childAtIndex(0))->getText().text(), "Wählen Sie:");
  EXPECT_EQ(top->childAtIndex(1), captioned->getFrame());
  EXPECT_EQ(top->childAtIndex(2), plain->getFrame());
}

TEST_F(choose_page, page_without_items_has_an_empty_top_frame) {
  // A null item chain still builds the page, with a matrix on top but no children in it.
  show_page(nullptr);
  FXComposite* top = static_cast<FXComposite*>(wizard->findPage(1)->container->getFirst());
  EXPECT_TRUE(top->isMemberOf(FXMETACLASS(FXMatrix)));
  EXPECT_EQ(top->numChildren(), 0);
}

TEST_F(choose_page, leaving_the_page_forgets_the_widgets) {
  FXint choice = 0;
  FXQWizardChooseItem* group = radio_group(&choice, {0, 1});
  show_page(group);
  // Moving to page 2 without WIZPAGE_KEEP removes page 1's widgets, and the items drop their
  // pointers to them.
  next();
  EXPECT_EQ(group->findChild(0)->getWidget(), nullptr);
  EXPECT_EQ(group->getFrame(), nullptr);
  // disable must reach only widgets that still exist.
  group->disable(); // reaches no deleted frame
  back();
  // Going back builds the widgets anew and wires them to the variable again.
  EXPECT_NE(group->findChild(0)->getWidget(), nullptr);
  click(radio(group, 1));
  settle();
  EXPECT_EQ(choice, 1);
}

TEST_F(choose_page, kept_page_keeps_its_controls_connected) {
  FXint choice = 0;
  FXQWizardChooseItem* group = radio_group(&choice, {0, 1});
  // WIZPAGE_KEEP holds page 1's widgets through the visit to page 2, so the same widget is found
  // after back.
  show_page(group, WIZPAGE_KEEP);
  FXWindow* first = group->findChild(0)->getWidget();
  next();
  back();
  EXPECT_EQ(group->findChild(0)->getWidget(), first);
  click(radio(group, 1));
  settle();
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(checks(group, {0, 1}), (std::vector<FXint>{FALSE, TRUE}));
}

TEST_F(choose_page, choices_share_a_fixed_height_unless_spacing_is_zero) {
  FXint choice = 0;
  FXQWizardChooseItem* spread = radio_group(&choice, {0, 1, 2});
  FXQWizardChooseItem* tight = radio_group(&choice, {3, 4, 5}, spread);
  // Spacing 0, 0 turns off the shared height for this group only.
  tight->setSpacing(0, 0);
  show_page(spread);
  // The spread group's vertical spacing is written as 45 / 4, which is 11 in integer division,
  // while the tight group keeps 0.
  EXPECT_EQ(static_cast<FXPacker*>(spread->getFrame())->getVSpacing(), 45 / 4);
  EXPECT_EQ(static_cast<FXPacker*>(tight->getFrame())->getVSpacing(), 0);
}

TEST_F(choose_page, group_applies_only_its_own_controls) {
  FXint choice = 0;
  FXQWizardChooseItem* group = radio_group(&choice, {0, 1});
  show_page(group);
  // Id 9 belongs to no control of the group, so apply answers false and leaves the variable alone.
  EXPECT_FALSE(group->apply(9, nullptr));
  EXPECT_EQ(choice, 0);
}

TEST_F(choose_page, static_text_keeps_or_takes_its_colours) {
  FXQWizardVerticalItem* group = new FXQWizardVerticalItem(nullptr, nullptr, FXString::null);
  group->append(new FXQWizardStatic("Voreinstellung", nullptr, JUSTIFY_LEFT));
  group->append(
      new FXQWizardStatic("Farbig", nullptr, JUSTIFY_LEFT, FXRGB(200, 0, 0), FXRGB(0, 0, 120)));
  show_page(group);
  FXLabel* plain = static_cast<FXLabel*>(group->getFirst()->getWidget());
  FXLabel* coloured = static_cast<FXLabel*>(group->getFirst()->getNext()->getWidget());
  // A static without colours takes the application's fore and base colours; one given colours
  // keeps them.
  EXPECT_EQ(plain->getTextColor(), test_app()->getForeColor());
  EXPECT_EQ(plain->getBackColor(), test_app()->getBaseColor());
  EXPECT_EQ(coloured->getTextColor(), FXRGB(200, 0, 0));
  EXPECT_EQ(coloured->getBackColor(), FXRGB(0, 0, 120));
  EXPECT_STREQ(coloured->getText().text(), "Farbig");
}

// A control of the integer kind with a label beside it: a spinner.
class spinner_control : public FXQWizardIntControl {
public:
  // -1 asks for an assigned id; the empty description and the 0 options pass straight to the base.
  spinner_control(FXint* variable) : FXQWizardIntControl(-1, "Anzahl", "", 0, variable) {}
  // The widget is built here: the method sets widget and returns it, passing the target and
  // selector so the page hears changes. The range 0 to 100 holds the tested values 12 and 30.
  FXWindow* createControl(FXComposite* parent, FXObject* target, FXSelector sel) override {
    widget = new FXSpinner(parent, 4, target, sel, SPIN_NORMAL);
    static_cast<FXSpinner*>(widget)->setRange(0, 100);
    return widget;
  }
};

TEST_F(choose_page, integer_control_sits_beside_its_label_and_follows_its_widget) {
  FXint count = 12;
  FXQWizardVerticalItem* group = new FXQWizardVerticalItem(nullptr, &count, FXString::null);
  // The control has no variable, so it takes the group's &count, which sets the spinner to 12.
  group->append(new spinner_control(nullptr));
  show_page(group);
  FXSpinner* spinner = static_cast<FXSpinner*>(group->getFirst()->getWidget());
  EXPECT_EQ(spinner->getValue(), 12);
  FXWindow* row = spinner->getParent();
  // An integer control is laid out in a horizontal row with its label first.
  EXPECT_TRUE(row->isMemberOf(FXMETACLASS(FXHorizontalFrame)));
  EXPECT_STREQ(static_cast<FXLabel*>(row->getFirst())->getText().text(), "Anzahl");

  wizard->notifications.clear();
  // TRUE makes the spinner notify its target, which writes count and ends with a SEL_COMMAND to
  // the wizard.
  spinner->setValue(30, TRUE);
  settle();
  EXPECT_EQ(count, 30);
  ASSERT_FALSE(reports().empty());
  EXPECT_EQ(reports().back().type, FXuint(SEL_COMMAND));

  // Disabling the group reaches both its widget and its frame, and enable brings the widget back.
  group->disable();
  EXPECT_FALSE(spinner->isEnabled());
  EXPECT_FALSE(group->getFrame()->isEnabled());
  group->enable();
  EXPECT_TRUE(spinner->isEnabled());
}

TEST_F(choose_page, long_caption_wraps_and_the_window_grows_to_hold_it) {
  FXString caption;
  // Sixty copies of the sentence make a caption far wider than the window.
  for (int i = 0; i < 60; ++i)
    caption += "Ein langer Text, der umbrochen werden muss. ";
  FXint choice = 0;
  FXQWizardChooseItem* group = new FXQWizardChooseItem(nullptr, &choice, caption);
  group->append(new FXQWizardRadio(0, "Wahl", "", RADIO_OPTIONS, nullptr));
  show_page(group);
  settle();
  FXQWrapLabel* label = static_cast<FXQWrapLabel*>(
      static_cast<FXComposite*>(wizard->findPage(1)->container->getFirst())->childAtIndex(0));
  // getWrapText keeps the caption as given, while getText holds it with line breaks inserted, more
  // than ten of them here.
  EXPECT_EQ(label->getWrapText(), caption);
  EXPECT_GT(label->getText().contains('\n'), 10);
  EXPECT_LE(label->getX() + label->getWidth(), wizard->findPage(1)->container->getWidth());
  // The width stays at 530; only the height grows, at least to the default height.
  EXPECT_EQ(wizard->getWidth(), 530);
  EXPECT_GE(wizard->getHeight(), wizard->getDefaultHeight());
  // everything of the page is on screen: the choice below the caption too
  FXWindow* choiceButton = group->getFirst()->getWidget();
  FXint x = 0;
  FXint y = 0;
  // The bottom edge of the choice's button, translated into wizard coordinates, must lie inside
  // the window.
  choiceButton->translateCoordinatesTo(x, y, wizard, 0, choiceButton->getHeight());
  EXPECT_LE(y, wizard->getHeight());
}

} // namespace
