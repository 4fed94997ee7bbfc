// The program's message box answered from inside its modal loop: button sets
// with their catalogue captions and codes, Escape and closing, the width
// limit, the pictures and the wait cursor; and the plain top-level window.
#include "gui_test_support.h"
#include "x11_probe.h"

#include "wizard/FXMessageBox.h"
#include "wizard/FXQMessagePictures.h"
#include "wizard/fx_dialog.h"

#include <fxkeys.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

using namespace FX;

namespace {

// FOX has a class of this name too; the program's one is meant throughout.
using volmobld::FXMessageBox;

// The two labels of the info row: picture, then text.
FXLabel* info_label(FXWindow* box, int which) {
  // Takes the first child of the box's first child as the info row, then its first child (picture
  // label) or the sibling after it (text label); the cast relies on that layout, so a change to
  // the box's widget tree must be mirrored here.
  FXWindow* info = box->getFirst()->getFirst();
  FXWindow* label = info->getFirst();
  return static_cast<FXLabel*>(which == 0 ? label : label->getNext());
}

// Each test gets a fresh, mapped owner and an empty responder. Steps are queued before the modal
// call, so they run inside the box's modal loop and the call returns the answer they produced.
class message_box : public ::testing::Test {
protected:
  void SetUp() override {
    owner = new FXMainWindow(test_app(), "Besitzer", nullptr, nullptr, DECOR_TITLE | DECOR_BORDER,
                             0, 0, 200, 150);
    show_and_wait(owner);
  }

  void TearDown() override {
    // These checks run before the owner goes: a step still queued means its box never appeared,
    // and a timeout means the responder had to stop a box that no step answered.
    EXPECT_TRUE(responder.all_done()) << "a box this test expected was not shown";
    EXPECT_FALSE(responder.timed_out()) << "a box was left waiting";
    delete owner;
    // Lets the owner's deletion be handled before the next test shows its own window.
    settle();
  }

  // What the next box shows once its text has settled; it is answered
  // with its first button.
  struct settled_box {
    FXint width = 0;
    FXint centre = 0;
    FXString text;
  };
  // The step settles first, so wrapping and size are final. centre is the box's horizontal
  // midpoint: x 500 and width 600 give 800, which the long-text test compares with half the root
  // window's width.
  void answer_next_box(settled_box* seen) {
    responder.add([seen](FXTopWindow* box) {
      settle();
      seen->width = box->getWidth();
      seen->centre = box->getX() + seen->width / 2;
      seen->text = info_label(box, 1)->getText();
      click(buttons_of(box).at(0));
    });
  }

  FXMainWindow* owner = nullptr;
  modal_responder responder;
};

// captions and answers run in parallel: the i-th button must show the i-th entry and return the
// i-th code. The size of answers is also the number of boxes the test shows.
struct button_set_case {
  const char* name;
  FXuint opts;
  std::vector<FXint> captions; // catalogue entries, in order
  std::vector<FXuint> answers; // code of each button
};

// Lets GoogleTest name a case by its name field in failure messages instead of dumping its bytes.
void PrintTo(const button_set_case& c, std::ostream* out) {
  *out << c.name;
}

class message_box_buttons : public message_box,
                            public ::testing::WithParamInterface<button_set_case> {};

TEST_P(message_box_buttons, captions_and_answers) {
  const button_set_case& c = GetParam();
  // One box per button. Each pass queues a step that records every caption and whether the first
  // button has focus, then presses button number pressed; the box must return the matching code.
  for (size_t pressed = 0; pressed < c.answers.size(); ++pressed) {
    std::vector<FXString> captions;
    bool firstHasFocus = false;
    // Capturing locals by reference is sound only because question() returns after its modal loop,
    // and so after this step has run.
    responder.add([&](FXTopWindow* box) {
      std::vector<FXButton*> buttons = buttons_of(box);
      for (FXButton* button : buttons)
        captions.push_back(button->getText());
      firstHasFocus = !buttons.empty() && buttons[0]->getParent()->getFocus() == buttons[0];
      click(buttons.at(pressed));
    });
    const FXuint answer = FXMessageBox::question(owner, c.opts, "Frage", "Knopf %d von %d",
                                                 int(pressed), int(c.answers.size()));
    EXPECT_EQ(answer, c.answers[pressed]) << "button " << pressed;
    // ASSERT ends the test when the counts differ, which keeps the index loop below within both
    // vectors.
    ASSERT_EQ(captions.size(), c.captions.size());
    for (size_t i = 0; i < captions.size(); ++i)
      EXPECT_EQ(captions[i], shown_text(c.captions[i])) << "button " << i;
    EXPECT_TRUE(firstHasFocus);
  }
}

INSTANTIATE_TEST_SUITE_P(
    sets, message_box_buttons,
    ::testing::Values(
        button_set_case{"ok", MBOX_OK, {81}, {3}},
        button_set_case{"ok_cancel", MBOX_OK_CANCEL, {81, 57}, {3, 4}},
        button_set_case{"yes_no", MBOX_YES_NO, {103, 79}, {1, 2}},
        button_set_case{"yes_no_cancel", MBOX_YES_NO_CANCEL, {103, 79, 57}, {1, 2, 4}},
        button_set_case{"quit_cancel", MBOX_QUIT_CANCEL, {86, 57}, {5, 4}},
        button_set_case{"quit_save_cancel", MBOX_QUIT_SAVE_CANCEL, {86, 90, 57}, {5, 6, 4}},
        button_set_case{"ignore_ignoreall_cancel",
                        volmobld::MBOX_IGNORE_IGNOREALL_CANCEL,
                        {75, 76, 57},
                        {1, 2, 4}}),
    [](const ::testing::TestParamInfo<button_set_case>& info) { return info.param.name; });

// Fixes the captions to literal texts, independent of the catalogue lookup that shown_text does.
TEST_F(message_box, captions_are_the_german_catalogue_texts) {
  std::vector<FXString> captions;
  responder.add([&](FXTopWindow* box) {
    for (FXButton* button : buttons_of(box))
      captions.push_back(button->getText());
    click(buttons_of(box).at(0));
  });
  FXMessageBox::question(owner, MBOX_YES_NO, "Frage", "Weiter?");
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_STREQ(captions[0].text(), "Ja");
  EXPECT_STREQ(captions[1].text(), "Nein");
}

// Escape on an OK-only box and a close request on a Yes/No box both give the cancel code, though
// neither set has a Cancel button.
TEST_F(message_box, escape_and_closing_answer_cancel) {
  responder.add([](FXTopWindow* box) { press_key(box, KEY_Escape); });
  EXPECT_EQ(FXMessageBox::error(owner, MBOX_OK, "Fehler", "Escape"), FXuint(MBOX_CLICKED_CANCEL));
  responder.add([](FXTopWindow* box) { box->handle(box, FXSEL(SEL_CLOSE, 0), nullptr); });
  EXPECT_EQ(FXMessageBox::error(owner, MBOX_YES_NO, "Fehler", "Schließen"),
            FXuint(MBOX_CLICKED_CANCEL));
}

TEST_F(message_box, unknown_button_set_shows_no_button) {
  // Starts at 1, so a step that never ran cannot pass the check for zero.
  size_t count = 1;
  responder.add([&](FXTopWindow* box) {
    count = buttons_of(box).size();
    press_key(box, KEY_Escape);
  });
  // The option value is meant to match no button set; with no button to press, Escape is what ends
  // the box.
  EXPECT_EQ(FXMessageBox::information(owner, 0x70000000, "Hinweis", "Ohne Knopf"),
            FXuint(MBOX_CLICKED_CANCEL));
  EXPECT_EQ(count, 0u);
}

TEST_F(message_box, long_text_is_wrapped_within_the_width_limit) {
  FXString text;
  // 40 copies of a 26-character sentence make 1040 characters, with spaces to break at.
  for (int i = 0; i < 40; ++i)
    text += "Diese Nachricht ist lang. ";
  settled_box box;
  answer_next_box(&box);
  FXMessageBox::information(owner, MBOX_OK, "Hinweis", "%s", text.text());
  // The wrapped box must fill most of the limit, staying within MAX_WIDTH and wider than MAX_WIDTH
  // - 100, and contains() counts newlines, so the text needs at least four breaks.
  EXPECT_LE(box.width, FXMessageBox::MAX_WIDTH);
  EXPECT_GT(box.width, FXMessageBox::MAX_WIDTH - 100);
  EXPECT_GT(box.text.contains('\n'), 3);
  FXString unwrapped = box.text;
  // Wrapping may only turn spaces into newlines: turning each newline back into a space must give
  // the exact input, so no space may be dropped or doubled at a break.
  unwrapped.substitute('\n', ' ');
  EXPECT_EQ(unwrapped, text);
  // The box is centred horizontally on the root window, with 2 pixels allowed for rounding.
  EXPECT_LE(std::abs(box.centre - test_app()->getRootWindow()->getWidth() / 2), 2);
}

// A file path has no spaces to break at; it is broken between characters.
TEST_F(message_box, long_token_is_broken_within_the_width_limit) {
  // Twelve long directory names make one token with no space to break at, and the umlauts make
  // characters longer than one byte, so a break inside a character would show.
  FXString path = "Z:\\home\\benutzer";
  for (int i = 0; i < 12; ++i)
    path += "\\Verzeichnis-mit-langem-Namen-äöü";
  FXString text = "Die Datei " + path + " kann nicht gelesen werden.";
  settled_box box;
  answer_next_box(&box);
  FXMessageBox::error(owner, MBOX_OK, "Fehler", "%s", text.text());
  EXPECT_LE(box.width, FXMessageBox::MAX_WIDTH) << box.text.text();
  EXPECT_GT(box.text.contains('\n'), 2);
  FXString joined = box.text;
  // Every newline and every space is removed from both sides, so it does not matter where breaks
  // fall next to spaces; every other character must remain, in order.
  joined.substitute("\n", "");
  FXString spaced = text;
  spaced.substitute(" ", "");
  joined.substitute(" ", "");
  EXPECT_EQ(joined, spaced) << "no character may be lost or split";
}

TEST_F(message_box, short_text_keeps_its_lines) {
  settled_box box;
  answer_next_box(&box);
  FXMessageBox::information(owner, MBOX_OK, "Hinweis", "Kurz & bündig.\nZweite Zeile.");
  // A short text keeps its own newline and its characters unchanged, and the box stays narrower
  // than the limit.
  EXPECT_LT(box.width, FXMessageBox::MAX_WIDTH);
  EXPECT_STREQ(box.text.text(), "Kurz & bündig.\nZweite Zeile.");
}

// show is one of the three static box functions, which share this signature. (12, 30) is the pixel
// probed for the dominant channel.
struct picture_case {
  const char* name;
  FXuint (*show)(FXWindow*, FXuint, const FXString&, const FXchar*, ...);
  FXQMessagePicture picture;
  int dominant;           // 0 red, 1 green, 2 blue
  FXint symbolX, symbolY; // a pixel of the white symbol
};

void PrintTo(const picture_case& c, std::ostream* out) {
  *out << c.name;
}

class message_box_pictures : public message_box,
                             public ::testing::WithParamInterface<picture_case> {};

FXuchar channel(FXColor colour, int which) {
  // Any which other than 0 or 1 reads blue.
  return which == 0 ? FXREDVAL(colour) : which == 1 ? FXGREENVAL(colour) : FXBLUEVAL(colour);
}

// Holds when the chosen channel beats every other by more than 60. FXRGB(200, 40, 40) with which 0
// passes, since 40 + 60 = 100 is not above 200; FXRGB(200, 150, 40) fails on green, since 150 + 60
// = 210 is above 200.
bool dominated_by(FXColor colour, int which) {
  for (int other = 0; other < 3; ++other) {
    if (other != which && channel(colour, other) + 60 > channel(colour, which))
      return false;
  }
  return true;
}

TEST_P(message_box_pictures, each_kind_shows_its_sign) {
  const picture_case& c = GetParam();
  // First the icon as made: 60 by 60, the coloured pixel, a white pixel of the symbol and a fully
  // transparent corner. The test deletes its copy before showing a box.
  FXIcon* picture = fxqMessagePicture(test_app(), c.picture);
  EXPECT_EQ(picture->getWidth(), 60);
  EXPECT_EQ(picture->getHeight(), 60);
  EXPECT_TRUE(dominated_by(picture->getPixel(12, 30), c.dominant));
  EXPECT_EQ(picture->getPixel(c.symbolX, c.symbolY), FXRGB(255, 255, 255));
  EXPECT_EQ(FXALPHAVAL(picture->getPixel(0, 0)), 0);
  delete picture;

  FXColor shown = 0;
  responder.add([&](FXTopWindow* box) {
    FXIcon* icon = info_label(box, 0)->getIcon();
    // restore() reads the pixels back from the server, so getPixel sees what the box actually
    // shows.
    icon->restore();
    shown = icon->getPixel(12, 30);
    click(buttons_of(box).at(0));
  });
  c.show(owner, MBOX_OK, "Bild", "Welches Bild?");
  EXPECT_TRUE(dominated_by(shown, c.dominant));
}

INSTANTIATE_TEST_SUITE_P(
    kinds, message_box_pictures,
    ::testing::Values(picture_case{"error", &FXMessageBox::error, FXQ_ERROR_PICTURE, 0, 29, 29},
                      picture_case{"question", &FXMessageBox::question, FXQ_QUESTION_PICTURE, 2, 29,
                                   44},
                      picture_case{"information", &FXMessageBox::information,
                                   FXQ_INFORMATION_PICTURE, 1, 29, 35}),
    [](const ::testing::TestParamInfo<picture_case>& info) { return info.param.name; });

// Three nested waits: while a box is up, the normal cursor must show at every level. Afterwards
// one begin and one end must show and then end the wait cursor again, which could not happen if
// the three older levels were still counted.
TEST_F(message_box, wait_cursor_is_ended_at_every_level_while_a_box_is_up) {
  FXApp* app = test_app();
  const std::vector<unsigned long> normal = cursor_over(owner);
  // An empty result stops the test, since two empty vectors would always compare equal.
  ASSERT_FALSE(normal.empty()) << "no XFIXES, or the pointer could not be kept over the owner";
  for (int level = 0; level < 3; ++level)
    app->beginWaitCursor();
  const std::vector<unsigned long> waiting = cursor_over(owner);
  // Without a visible change, the later comparisons with normal would prove nothing.
  ASSERT_NE(waiting, normal) << "the wait cursor must show for this test to mean anything";

  std::vector<unsigned long> during;
  responder.add([&](FXTopWindow* box) {
    during = cursor_over(owner);
    click(buttons_of(box).at(0));
  });
  FXMessageBox::information(owner, MBOX_OK, "Hinweis", "Warten beendet");
  EXPECT_EQ(during, normal);
  EXPECT_EQ(cursor_over(owner), normal);

  app->beginWaitCursor(); // a new wait shows it again
  EXPECT_EQ(cursor_over(owner), waiting);
  app->endWaitCursor();
  EXPECT_EQ(cursor_over(owner), normal);
}

TEST_F(message_box, box_can_belong_to_the_root_window) {
  // With the root window as owner, pressing the second button of a Yes/No set must return the No
  // code.
  responder.add([](FXTopWindow* box) { click(buttons_of(box).at(1)); });
  EXPECT_EQ(FXMessageBox::question(test_app()->getRootWindow(), MBOX_YES_NO, "Frage", "Neustart?"),
            FXuint(MBOX_CLICKED_NO));
}

TEST(message_box_class, is_the_programs_own_dialog_box) {
  // The program's class must have a metaclass distinct from FOX's class of the same name, derive
  // from FXDialogBox and not from FOX's message box, so metaclass checks cannot mix the two up.
  EXPECT_NE(FXMETACLASS(FXMessageBox), FXMETACLASS(FX::FXMessageBox));
  EXPECT_TRUE(FXMETACLASS(FXMessageBox)->isSubClassOf(FXMETACLASS(FXDialogBox)));
  EXPECT_FALSE(FXMETACLASS(FXMessageBox)->isSubClassOf(FXMETACLASS(FX::FXMessageBox)));
}

TEST_F(message_box, plain_dialog_has_a_title_and_no_close_button) {
  fx_dialog* status = new fx_dialog(owner, "Status");
  // create() without showing is enough for decorations, size, padding, title and owner to be read.
  status->create();
  EXPECT_EQ(status->getDecorations(), FXuint(DECOR_TITLE | DECOR_BORDER));
  EXPECT_EQ(status->getWidth(), 350);
  EXPECT_EQ(status->getHeight(), 60);
  EXPECT_EQ(status->getPadLeft(), 20);
  EXPECT_EQ(status->getPadRight(), 20);
  EXPECT_EQ(status->getPadTop(), 10);
  EXPECT_EQ(status->getPadBottom(), 10);
  EXPECT_STREQ(status->getTitle().text(), "Status");
  EXPECT_EQ(status->getOwner(), owner);
  // After the close request the dialog must still be among the root window's children, which the
  // loop searches; the test then deletes it itself.
  status->handle(status, FXSEL(SEL_CLOSE, 0), nullptr); // ignored: its creator deletes it
  bool alive = false;
  for (FXWindow* w = test_app()->getRootWindow()->getFirst(); w; w = w->getNext())
    alive = alive || w == status;
  ASSERT_TRUE(alive);
  delete status;
}

} // namespace
