#include "wizard/FXMessageBox.h"

#include "wizard/FXKorvaneApp.h"
#include "wizard/FXQApplication.h"
#include "wizard/FXQCatalogue.h"
#include "wizard/FXQMessagePictures.h"
#include "wizard/FXQScale.h"
#include "wizard/FXQWindowIdentity.h"

#include <cstdarg>

using namespace FX;

namespace volmobld {

namespace {
// Catalogue entries of the button captions
enum : FXint {
  TEXT_CANCEL = 57,     // "&Abbrechen"
  TEXT_IGNORE = 75,     // "&Ignorieren"
  TEXT_IGNORE_ALL = 76, // "&Alle ignorieren"
  TEXT_NO = 79,         // "&Nein"
  TEXT_OK = 81,         // "O&K"
  TEXT_QUIT = 86,       // "&Verlassen"
  TEXT_SAVE = 90,       // "&Speichern"
  TEXT_YES = 103,       // "&Ja"
};

const FXuint BUTTON_SET_MASK = 0xf0000000;
const FXuint FIRST = BUTTON_INITIAL | BUTTON_DEFAULT;

struct ButtonSpec {
  FXint caption;
  FXSelector id;
  FXuint style;
};

struct ButtonSet {
  FXuint opts;
  ButtonSpec buttons[3];
};

// clang-format off
const ButtonSet BUTTON_SETS[] = {
  {MBOX_OK, {{TEXT_OK, FXMessageBox::ID_CLICKED_OK, FIRST}}},
  {MBOX_OK_CANCEL, {{TEXT_OK, FXMessageBox::ID_CLICKED_OK, FIRST},
                    {TEXT_CANCEL, FXMessageBox::ID_CLICKED_CANCEL, BUTTON_DEFAULT}}},
  {MBOX_YES_NO, {{TEXT_YES, FXMessageBox::ID_CLICKED_YES, FIRST},
                 {TEXT_NO, FXMessageBox::ID_CLICKED_NO, BUTTON_DEFAULT}}},
  {MBOX_YES_NO_CANCEL, {{TEXT_YES, FXMessageBox::ID_CLICKED_YES, FIRST},
                        {TEXT_NO, FXMessageBox::ID_CLICKED_NO, BUTTON_DEFAULT},
                        {TEXT_CANCEL, FXMessageBox::ID_CLICKED_CANCEL, BUTTON_DEFAULT}}},
  {MBOX_QUIT_CANCEL, {{TEXT_QUIT, FXMessageBox::ID_CLICKED_QUIT, FIRST},
                      {TEXT_CANCEL, FXMessageBox::ID_CLICKED_CANCEL, BUTTON_DEFAULT}}},
  {MBOX_QUIT_SAVE_CANCEL, {{TEXT_QUIT, FXMessageBox::ID_CLICKED_QUIT, BUTTON_DEFAULT},
                           {TEXT_SAVE, FXMessageBox::ID_CLICKED_SAVE, 0},
                           {TEXT_CANCEL, FXMessageBox::ID_CLICKED_CANCEL, 0}}},
  // The ignore buttons answer as yes and no.
  {MBOX_IGNORE_IGNOREALL_CANCEL, {{TEXT_IGNORE, FXMessageBox::ID_CLICKED_YES, BUTTON_DEFAULT},
                                  {TEXT_IGNORE_ALL, FXMessageBox::ID_CLICKED_NO, 0},
                                  {TEXT_CANCEL, FXMessageBox::ID_CLICKED_CANCEL, 0}}},
};

const ButtonSet* findButtonSet(FXuint opts) {
  for (const ButtonSet& set : BUTTON_SETS) {
    if (set.opts == (opts & BUTTON_SET_MASK))
      return &set;
  }
  return nullptr;
}

FXuint showMessage(FXWindow* owner, FXuint opts, const FXString& caption,
                   FXQMessagePicture picture, const FXchar* format, va_list args) {
  FXIcon* icon = fxqMessagePicture(owner->getApp(), picture);
  FXString text;
  text.vformat(format, args);
  FXMessageBox* box = new FXMessageBox(owner, caption, text, icon, opts, 0, 0);
  fxqApplication(owner->getApp())->endAllWaitCursors();
  const FXuint answer = box->execute(PLACEMENT_SCREEN);
  delete box;
  delete icon;
  // A box answered in the middle of a long operation, such as a build, must
  // not leave a hole in the windows it covered until the operation ends.
  owner->getApp()->repaint();
  owner->getApp()->flush();
  return answer;
}
} // namespace

// clang-format off
// FOX 1.6 deletes a top-level window on a close request; a box answers it as Cancel.
FXDEFMAP(FXMessageBox) FXMessageBoxMap[] = {
  FXMAPFUNC(SEL_CLOSE, 0, FXMessageBox::onCmdCancel),
  FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXMessageBox::onCmdCancel),
  FXMAPFUNCS(SEL_COMMAND, FXMessageBox::ID_CLICKED_YES, FXMessageBox::ID_CLICKED_SAVE, FXMessageBox::onCmdClicked),
};
// clang-format on

FXIMPLEMENT(FXMessageBox, FXDialogBox, FXMessageBoxMap, ARRAYNUMBER(FXMessageBoxMap))

FXMessageBox::FXMessageBox(FXWindow* owner, const FXString& caption, const FXString& text,
                           FXIcon* icon, FXuint opts, FXint x, FXint y)
    : FXDialogBox(owner, caption, opts | DECOR_TITLE | DECOR_BORDER, x, y, 0, 0, 0, 0, 0, 0,
                  fxqScaled(owner->getApp(), 4), fxqScaled(owner->getApp(), 4)) {
  buildContent(text, icon, opts & BUTTON_SET_MASK);
}

void FXMessageBox::buildContent(const FXString& text, FXIcon* icon, FXuint buttons) {
  const auto px = [this](FXint pixels) { return fxqScaled(getApp(), pixels); };
  FXVerticalFrame* content = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                                 px(4), px(4), px(4), px(4), px(4), px(4));
  FXHorizontalFrame* info = new FXHorizontalFrame(content, LAYOUT_FILL_X, 0, 0, 0, 0, px(10),
                                                  px(10), px(10), px(10), px(4), px(4));
  new FXLabel(info, FXString::null, icon, ICON_BEFORE_TEXT | LAYOUT_FILL_X | LAYOUT_CENTER_Y, 0, 0,
              0, 0, px(2), px(2), px(2), px(2));
  textLabel = new FXQWrapLabel(info, text, nullptr,
                               ICON_BEFORE_TEXT | JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_CENTER_Y, 0,
                               px(2), px(2), px(2), px(2));
  FXHorizontalFrame* row = new FXHorizontalFrame(
      content, PACK_UNIFORM_WIDTH | PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
      px(20), px(20), px(10), px(10), px(4), px(4));
  const ButtonSet* set = findButtonSet(buttons);
  if (!set)
    return;
  for (const ButtonSpec& spec : set->buttons) {
    if (!spec.caption)
      break;
    FXButton* button = new FXButton(row, fxqCatalogueText(spec.caption), nullptr, this, spec.id,
                                    spec.style | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X, 0, 0,
                                    0, 0, px(25), px(25), px(2), px(2));
    if (&spec == &set->buttons[0])
      button->setFocus();
  }
}

// A box that comes out too wide is laid out once at the limit, where its text
// wraps, and then takes its new default size centred on the screen, where
// every box is shown. The box's own position is no guide here: a layout can
// run before the box is placed, or after a late configure event from the X
// server brought back the wide size.
void FXMessageBox::layout() {
  FXDialogBox::layout();
  const FXint limit = fxqScaled(getApp(), MAX_WIDTH);
  if (width <= limit || adjusting)
    return;
  adjusting = true;
  const FXint centreX = getRoot()->getWidth() / 2;
  const FXint centreY = getRoot()->getHeight() / 2;
  // The first layout at the limit squeezes the picture a little while the
  // text is still one long line, so the text wraps for a few pixels more than
  // it keeps; laid out that much narrower, it comes within the limit.
  FXint target = limit;
  for (FXint round = 0; round < 4; ++round) {
    resize(target, height);
    FXDialogBox::layout();
    const FXint over = getDefaultWidth() - limit;
    if (over <= 0)
      break;
    target -= over;
  }
  const FXint w = getDefaultWidth();
  const FXint h = getDefaultHeight();
  position(centreX - w / 2, centreY - h / 2, w, h);
  adjusting = false;
}

void FXMessageBox::create() {
  FXDialogBox::create();
  fxqIdentifyWindow(this);
}

void FXMessageBox::position(FXint x, FXint y, FXint w, FXint h) {
  fxqFixWindowSize(this, w, h);
  FXDialogBox::position(x, y, w, h);
}

void FXMessageBox::resize(FXint w, FXint h) {
  fxqFixWindowSize(this, w, h);
  FXDialogBox::resize(w, h);
}

long FXMessageBox::onCmdClicked(FXObject*, FXSelector sel, void*) {
  getApp()->stopModal(this, FXSELID(sel) - ID_CLICKED_YES + MBOX_CLICKED_YES);
  hide();
  return 1;
}

long FXMessageBox::onCmdCancel(FXObject*, FXSelector, void*) {
  getApp()->stopModal(this, MBOX_CLICKED_CANCEL);
  hide();
  return 1;
}

FXuint FXMessageBox::error(FXWindow* owner, FXuint opts, const FXString& caption,
                           const FXchar* format, ...) {
  va_list args;
  va_start(args, format);
  const FXuint answer = showMessage(owner, opts, caption, FXQ_ERROR_PICTURE, format, args);
  va_end(args);
  return answer;
}

FXuint FXMessageBox::question(FXWindow* owner, FXuint opts, const FXString& caption,
                              const FXchar* format, ...) {
  va_list args;
  va_start(args, format);
  const FXuint answer = showMessage(owner, opts, caption, FXQ_QUESTION_PICTURE, format, args);
  va_end(args);
  return answer;
}

FXuint FXMessageBox::information(FXWindow* owner, FXuint opts, const FXString& caption,
                                 const FXchar* format, ...) {
  va_list args;
  va_start(args, format);
  const FXuint answer = showMessage(owner, opts, caption, FXQ_INFORMATION_PICTURE, format, args);
  va_end(args);
  return answer;
}

} // namespace volmobld
