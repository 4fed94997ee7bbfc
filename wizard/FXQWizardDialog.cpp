#include "wizard/FXQWizardDialog.h"

#include "wizard/FXKorvaneApp.h"
#include "wizard/FXQApplication.h"
#include "wizard/FXQCatalogue.h"
#include "wizard/FXQMetaClass.h"
#include "wizard/FXQScale.h"
#include "wizard/FXQWindowIdentity.h"
#include "wizard/FXQWorkArea.h"
#include "wizard/FXQWizardChoosePage.h"
#include "wizard/FXQWizardItem.h"
#include "wizard/FXQWizardPage.h"

#include <initializer_list>
#include <new>

using namespace FX;

// One page left by Next; Back returns along these, newest first.
struct FXQWizardHistoryEntry {
  FXuint flags; // of the page that was left
  FXint number;
  FXQWizardHistoryEntry* next;
};

namespace {
// Catalogue entries of the button captions
enum : FXint {
  TEXT_BACK = 1059,     // "< &Zurück"
  TEXT_CANCEL = 1060,   // "&Abbrechen"
  TEXT_FINISH = 1061,   // "&Fertig"
  TEXT_HELP = 1062,     // "&Hilfe"
  TEXT_NEXT = 1063,     // "&Weiter >"
  TEXT_CONTINUE = 1064, // "&Fortsetzen"
};

const FXint MIN_BUTTON_WIDTH = 70;
const FXint BUTTON_MARGIN = 10; // added to the widest caption
// Every button takes the default while it has the focus, so that Enter
// presses the focused button; Next is the default otherwise.
const FXuint BUTTON_STYLE = FRAME_RAISED | FRAME_THICK | BUTTON_DEFAULT;

// pixels at the desktop's scale.
FXint px(const FXWindow* window, FXint pixels) {
  return fxqScaled(window->getApp(), pixels);
}

void addSpacer(FXComposite* bar) {
  new FXFrame(bar, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, px(bar, 10), px(bar, 10), px(bar, 2),
              px(bar, 2), px(bar, 2), px(bar, 2));
}

// Parents lay out only children that have their X window; a page measured
// before it is created is laid out here, parents first.
void layoutTree(FXWindow* window) {
  window->layout();
  for (FXWindow* child = window->getFirst(); child; child = child->getNext())
    layoutTree(child);
}

void deleteItems(FXQWizardItem* group) {
  while (group) {
    FXQWizardItem* next = group->getNext();
    delete group;
    group = next;
  }
}
} // namespace

// clang-format off
FXDEFMAP(FXQWizardDialog) FXQWizardDialogMap[] = {
  FXMAPFUNC(SEL_MAP, 0, FXQWizardDialog::onMap),
  FXMAPFUNC(SEL_CLOSE, 0, FXQWizardDialog::onClose),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_HELP, FXQWizardDialog::onCmdHelp),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_BACK, FXQWizardDialog::onCmdBack),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_NEXT, FXQWizardDialog::onCmdNext),
  FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXQWizardDialog::onCmdCancel),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_TITLE, FXQWizardDialog::onCmdPageTitle),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_SUBTITLE, FXQWizardDialog::onCmdPageSubtitle),
  FXMAPFUNCS(SEL_UPDATE, FXQWizardDialog::ID_PAGE_FIRST, FXQWizardDialog::ID_PAGE_LAST, FXQWizardDialog::onUpdPage),
  FXMAPFUNCS(SEL_COMMAND, FXQWizardDialog::ID_PAGE_FIRST, FXQWizardDialog::ID_PAGE_LAST, FXQWizardDialog::onCmdPage),
  FXMAPFUNCS(SEL_CHANGED, FXQWizardDialog::ID_PAGE_FIRST, FXQWizardDialog::ID_PAGE_LAST, FXQWizardDialog::onChgPage),
};
// clang-format on

FXIMPLEMENT_ABSTRACT(FXQWizardDialog, FXDialogBox, FXQWizardDialogMap,
                     ARRAYNUMBER(FXQWizardDialogMap))

FXQWizardDialog::FXQWizardDialog(FXApp* a, const FXString& title, FXIcon* banner, FXIcon* header,
                                 FXIcon* logo, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                                 FXint hs, FXint vs)
    : FXDialogBox(a, title, opts, x, y, w, h, 0, 0, 0, 0, hs, vs), bannerIcon(banner),
      headerIcon(header), logoIcon(logo) {
  FXComposite* buttonParent = this;
  if (opts & DECOR_RESIZE) {
    buttonParent = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0,
                                         0, 0, px(this, 4), px(this, 4));
    new FXDragCorner(buttonParent);
  }
  buildButtonBar(buttonParent, opts);
  new FXHorizontalSeparator(this, SEPARATOR_GROOVE | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0,
                            px(this, 1), px(this, 1), 0, 0);
  switcher = new FXSwitcher(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
  buildPictureFrame();
  buildHeaderFrame();
  fxqApplication(a)->setMainWindow(this);
}

// The Help button sends ID_HELP, so that onHelp is reachable from it.
void FXQWizardDialog::buildButtonBar(FXComposite* parent, FXuint opts) {
  FXHorizontalFrame* bar =
      new FXHorizontalFrame(parent, LAYOUT_SIDE_BOTTOM | LAYOUT_RIGHT, 0, 0, 0, 0, px(this, 10),
                            px(this, 10), px(this, 4), px(this, 4), 0, 0);
  const FXint pad = px(this, 2);
  if (opts & WIZARD_HELP)
    helpButton = new FXButton(bar, fxqCatalogueText(TEXT_HELP), nullptr, this, ID_HELP,
                              BUTTON_STYLE, 0, 0, 0, 0, pad, pad, pad, pad);
  if (opts & WIZARD_BACK) {
    addSpacer(bar);
    backButton = new FXButton(bar, fxqCatalogueText(TEXT_BACK), nullptr, this, ID_BACK,
                              BUTTON_STYLE, 0, 0, 0, 0, pad, pad, pad, pad);
  }
  if (opts & WIZARD_NEXT)
    nextButton = new FXButton(bar, fxqCatalogueText(TEXT_NEXT), nullptr, this, ID_NEXT,
                              BUTTON_STYLE | BUTTON_INITIAL, 0, 0, 0, 0, pad, pad,
                              pad, pad);
  if (opts & WIZARD_CANCEL) {
    addSpacer(bar);
    cancelButton = new FXButton(bar, fxqCatalogueText(TEXT_CANCEL), nullptr, this, ID_CANCEL,
                                BUTTON_STYLE, 0, 0, 0, 0, pad, pad, pad, pad);
  }
}

void FXQWizardDialog::buildPictureFrame() {
  const FXint pad = px(this, 4), labelPad = px(this, 2);
  pictureFrame = new FXPacker(switcher, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, pad, pad, pad,
                              pad, pad, pad);
  bannerStrip = new FXPacker(pictureFrame, LAYOUT_SIDE_LEFT | LAYOUT_FILL_Y | FRAME_THICK, 0, 0, 0,
                             0, pad, pad, pad, pad, pad, pad);
  bannerLabel = new FXLabel(bannerStrip, FXString::null, bannerIcon, LAYOUT_RIGHT, 0, 0, 0, 0,
                            labelPad, labelPad, labelPad, labelPad);
  logoLabel =
      new FXLabel(bannerStrip, FXString::null, logoIcon, LAYOUT_SIDE_BOTTOM | LAYOUT_CENTER_X, 0, 0,
                  0, 0, labelPad, labelPad, labelPad, labelPad);
}

void FXQWizardDialog::buildHeaderFrame() {
  headerFrame = new FXPacker(switcher, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  headerBar = new FXPacker(headerFrame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const FXint pad = px(this, 4), labelPad = px(this, 2);
  new FXHorizontalSeparator(headerFrame, SEPARATOR_GROOVE | LAYOUT_FILL_X, 0, 0, 0, 0, px(this, 1),
                            px(this, 1), 0, 0);
  headerPictureLabel = new FXLabel(headerBar, FXString::null, headerIcon, LAYOUT_SIDE_RIGHT, 0, 0,
                                   0, 0, labelPad, labelPad, labelPad, labelPad);
  headerTextFrame =
      new FXPacker(headerBar, LAYOUT_FILL_X, 0, 0, 0, 0, pad, pad, pad, pad, pad, pad);
  const FXuint textStyle = JUSTIFY_LEFT | JUSTIFY_TOP | LAYOUT_FILL_X;
  titleLabel =
      new FXQWrapLabel(headerTextFrame, FXString::null, nullptr, textStyle,
                       px(this, FXQWrapLabel::PAGE_WIDTH), labelPad, labelPad, labelPad, labelPad);
  titleLabel->setFont(fxqApplication(getApp())->getBoldFont());
  subtitleLabel = new FXQWrapLabel(headerTextFrame, FXString::null, nullptr, textStyle,
                                   px(this, FXQWrapLabel::PAGE_WIDTH), px(this, 20), labelPad,
                                   labelPad, labelPad);
}

// Every button gets the width of the widest caption any of them can show.
// Measured with a real button's font and frame, not with a probe button: a
// caption given to a button takes the shell's accelerator of its hot key and
// removes it again, so a probe would leave Back, Next and Cancel without
// their hot keys.
FXint FXQWizardDialog::measureButtonWidth() {
  static const FXint captions[] = {TEXT_CANCEL, TEXT_NEXT, TEXT_BACK, TEXT_CONTINUE, TEXT_FINISH};
  FXint width = px(this, MIN_BUTTON_WIDTH);
  FXButton* like = nullptr;
  for (FXButton* button : {nextButton, backButton, cancelButton, helpButton})
    like = like ? like : button;
  if (!like)
    return width;
  const FXint frame = like->getPadLeft() + like->getPadRight() + 2 * like->getBorderWidth();
  for (FXint caption : captions) {
    const FXString shown = stripHotKey(fxqCatalogueText(caption));
    width = FXMAX(width, like->getFont()->getTextWidth(shown) + frame + px(this, BUTTON_MARGIN));
  }
  return width;
}

void FXQWizardDialog::create() {
  const FXint width = measureButtonWidth();
  FXDialogBox::create();
  for (FXButton* button : {nextButton, backButton, cancelButton, helpButton}) {
    if (!button)
      continue;
    button->setLayoutHints(button->getLayoutHints() | LAYOUT_FIX_WIDTH);
    button->setWidth(width);
  }
  setBackColor(getApp()->getBaseColor());
  fxqIdentifyWindow(this);
  fitTallestPage();
  fitWorkArea();
  recalc();
}

// The room the work area leaves the window inside its frame.
FXint FXQWizardDialog::roomInWorkArea() {
  const FXQFrameRoom frame = fxqFrameRoom(this);
  return fxqWorkArea(getApp()).h - frame.top - frame.bottom;
}

// On a desktop scaled so far that the window would be taller than the work
// area, the picture column gives way: the picture pages' text gets its width
// and needs fewer lines. Then the text itself gets smaller, step by step,
// until every page fits; nothing is clipped.
void FXQWizardDialog::fitWorkArea() {
  const FXint room = roomInWorkArea();
  if (height <= room)
    return;
  bannerStrip->hide();
  fitTallestPage();
  const FXint mostSteps = 20;
  for (FXint step = 0; step < mostSteps && height > room; ++step) {
    if (!fxqApplication(getApp())->shrinkFonts())
      break;
    fitTallestPage();
  }
  // The room the window wanted and may have: a page measured before it is
  // shown (a description box's text) keeps a margin.
  if (height < room)
    resize(width, room);
}

// Placed as asked, then moved so that the window and its frame lie within
// the work area. The toolkit asks for static gravity: the window manager
// keeps the window where it asks to be and puts its frame around it.
void FXQWizardDialog::show(FXuint placement) {
  place(placement);
  const FXRectangle area = fxqWorkArea(getApp());
  const FXQFrameRoom frame = fxqFrameRoom(this);
  FXint x = getX(), y = getY();
  if (placement == PLACEMENT_SCREEN) {
    x = area.x + frame.left + (area.w - frame.left - frame.right - width) / 2;
    y = area.y + frame.top + (area.h - frame.top - frame.bottom - height) / 2;
  }
  x = FXMAX(area.x + frame.left, FXMIN(x, area.x + area.w - frame.right - width));
  y = FXMAX(area.y + frame.top, FXMIN(y, area.y + area.h - frame.bottom - height));
  move(x, y);
  FXDialogBox::show();
}

void FXQWizardDialog::position(FXint x, FXint y, FXint w, FXint h) {
  fxqFixWindowSize(this, w, h);
  FXDialogBox::position(x, y, w, h);
}

void FXQWizardDialog::resize(FXint w, FXint h) {
  fxqFixWindowSize(this, w, h);
  FXDialogBox::resize(w, h);
}

// Every choose page is built once, laid out at the window's width and
// released again, so that the window takes the height of its tallest page in
// either layout: no page shown later finds its text clipped. Pages of other
// classes may do work when they are made; they are measured when shown.
void FXQWizardDialog::fitTallestPage() {
  FXint tallest = getDefaultHeight();
  for (FXQWizardPageNode* node = pages; node; node = node->next) {
    if (node->info.kind != WIZPAGE_CHOOSE || node->page || !buildPage(node))
      continue;
    node->page->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_ENTER), nullptr);
    showMeasuredHeader(node);
    tallest = FXMAX(tallest, settledHeight());
    node->page->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_LEAVE), nullptr);
    releasePage(node);
  }
  titleLabel->setWrapText(FXString::null);
  subtitleLabel->setWrapText(FXString::null);
  resize(width, tallest);
}

void FXQWizardDialog::showMeasuredHeader(FXQWizardPageNode* node) {
  FXString title = fxqWideText(node->info.title);
  FXString subtitle = fxqWideText(node->info.subtitle);
  if (node->info.title == WIZPAGE_ASK_PAGE)
    node->page->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_TITLE), &title);
  if (node->info.subtitle == WIZPAGE_ASK_PAGE)
    node->page->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_SUBTITLE), &subtitle);
  const bool header = !(node->info.flags & WIZPAGE_PICTURE);
  titleLabel->setWrapText(header ? title : FXString::null);
  subtitleLabel->setWrapText(header ? subtitle : FXString::null);
}

// Labels that wrap learn their width from a layout and then ask for another
// height; a few rounds settle them.
FXint FXQWizardDialog::settledHeight() {
  const FXint rounds = 4;
  FXint measured = -1;
  for (FXint round = 0; round < rounds && measured != getDefaultHeight(); ++round) {
    measured = getDefaultHeight();
    resize(width, measured);
    FXDialogBox::layout();
    layoutTree(switcher);
  }
  return getDefaultHeight();
}

// The window takes its height from its contents, and the pages come after
// it is shown; it grows about its centre, and never shrinks, so that it keeps
// still while the user goes from page to page.
void FXQWizardDialog::layout() {
  FXDialogBox::layout();
  const FXint needed = getDefaultHeight();
  if (needed > height) {
    const FXint top = fxqWorkArea(getApp()).y + fxqFrameRoom(this).top;
    position(getX(), FXMAX(top, getY() - (needed - height) / 2), width, needed);
  }
}

void FXQWizardDialog::destroy() {
  showPage(-1);
  FXDialogBox::destroy();
}

FXQWizardPageNode* FXQWizardDialog::addPage(const FXQWizardPageInfo& info) {
  FXQWizardPageNode* node = new (std::nothrow) FXQWizardPageNode{info, -1, nullptr, nullptr, pages};
  if (node)
    pages = node;
  return node;
}

FXQWizardPageNode* FXQWizardDialog::findPage(FXint number) {
  const FXint id = getPageId(number);
  for (FXQWizardPageNode* node = pages; node; node = node->next) {
    if (node->info.id == id) {
      node->number = number;
      return node;
    }
  }
  return nullptr;
}

// The page object of the page on screen: the dialog's target, which is set
// before the frame is updated, so that the new page answers title queries.
FXObject* FXQWizardDialog::currentPageObject() const {
  return target;
}

// The new page is made before the current one is left, so that a page that
// cannot be made leaves the current page in place. -1 leaves the page on
// screen, also the last page of a finished wizard, and the current number
// becomes -1: a number kept for a page that is gone would make the next map
// press Next from a page the user never saw.
bool FXQWizardDialog::showPage(FXint number) {
  FXQWizardPageNode* leaving = shownPage();
  if (number == -1) {
    leavePage(leaving);
    current = -1;
    return true;
  }
  if (number == current)
    return true;
  FXQWizardPageNode* node = findPage(number);
  if (!node)
    return false;
  if (node == leaving) // another number for the same page: it is made anew
    leavePage(leaving);
  if (!node->page && !buildPage(node)) {
    if (node == leaving)
      current = -1;
    return false;
  }
  if (node != leaving)
    leavePage(leaving);
  enterPage(node, number);
  return true;
}

bool FXQWizardDialog::buildPage(FXQWizardPageNode* node) {
  FXComposite* frame = (node->info.flags & WIZPAGE_PICTURE) ? pictureFrame : headerFrame;
  const FXint pad = px(this, 4);
  node->container =
      new FXPacker(frame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, pad, pad, pad, pad, pad, pad);
  node->page = createPage(node);
  if (!node->page) {
    delete node->container;
    node->container = nullptr;
    return false;
  }
  node->container->setTarget(node->page);
  return true;
}

FXQWizardPageNode* FXQWizardDialog::shownPage() const {
  FXObject* page = currentPageObject();
  for (FXQWizardPageNode* node = pages; page && node; node = node->next) {
    if (node->page == page)
      return node;
  }
  return nullptr;
}

void FXQWizardDialog::leavePage(FXQWizardPageNode* node) {
  if (!node || !node->page)
    return;
  leavingPage(node->number);
  node->page->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_LEAVE), nullptr);
  setTarget(nullptr);
  if (node->info.flags & WIZPAGE_KEEP)
    node->container->hide();
  else
    releasePage(node);
}

void FXQWizardDialog::releasePage(FXQWizardPageNode* node) {
  node->page->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_RELEASE), nullptr);
  delete node->container;
  delete node->page;
  node->container = nullptr;
  node->page = nullptr;
}

void FXQWizardDialog::enterPage(FXQWizardPageNode* node, FXint number) {
  enteringPage(number);
  node->page->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_ENTER), nullptr);
  setTarget(node->page);
  updateFrame(node);
  headerBar->recalc();
  if (id())
    node->container->create();
  pageCreated(number);
  node->container->show();
  node->container->recalc();
  current = number;
  keepKeyboardFocus();
}

// The first page, and a page whose predecessor took the focused widget
// along, give the focus to the default button, so that the keyboard has a
// place and the user sees it.
void FXQWizardDialog::keepKeyboardFocus() {
  FXWindow* focused = this;
  while (focused->getFocus())
    focused = focused->getFocus();
  if (focused != this && focused->canFocus() && focused->isEnabled())
    return;
  if (nextButton && nextButton->isEnabled())
    nextButton->setFocus();
}

FXQWizardPage* FXQWizardDialog::createPage(FXQWizardPageNode* node) {
  const FXMetaClass* pageClass =
      node->info.kind == WIZPAGE_CHOOSE ? FXMETACLASS(FXQWizardChoosePage) : node->info.pageClass;
  if (!pageClass || !pageClass->isSubClassOf(FXMETACLASS(FXQWizardPage)) ||
      !fxqCanManufacture(pageClass))
    return nullptr;
  FXQWizardPage* page = static_cast<FXQWizardPage*>(pageClass->makeInstance());
  if (!page)
    return nullptr;
  if (node->info.kind != WIZPAGE_CLASS)
    page->setItems(node->info.items);
  FXQWizardPageParams params{node->info.id,
                             node->container,
                             this,
                             static_cast<FXSelector>(node->info.id + ID_PAGE_FIRST),
                             node->info.flags,
                             node->info.userData};
  if (page->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_INIT), &params))
    return page;
  delete page;
  return nullptr;
}

void FXQWizardDialog::showHeaderText(const char16_t* text, FXSelector query, FXQWrapLabel* label) {
  if (text != WIZPAGE_ASK_PAGE) {
    label->setWrapText(fxqWideText(text));
    return;
  }
  FXString answer;
  if (handle(this, FXSEL(SEL_COMMAND, query), &answer))
    label->setWrapText(answer);
}

void FXQWizardDialog::updateFrame(FXQWizardPageNode* node) {
  const FXQWizardPageInfo& info = node->info;
  showHeaderText(info.title, ID_PAGE_TITLE, titleLabel);
  showHeaderText(info.subtitle, ID_PAGE_SUBTITLE, subtitleLabel);
  if (info.flags & WIZPAGE_PICTURE) {
    for (FXWindow* window : {static_cast<FXWindow*>(bannerLabel), static_cast<FXWindow*>(logoLabel),
                             static_cast<FXWindow*>(bannerStrip)})
      window->setBackColor(info.backColor);
    switcher->setCurrent(0);
  } else {
    for (FXWindow* window :
         {static_cast<FXWindow*>(headerPictureLabel), static_cast<FXWindow*>(titleLabel),
          static_cast<FXWindow*>(subtitleLabel), static_cast<FXWindow*>(headerBar),
          static_cast<FXWindow*>(headerTextFrame)})
      window->setBackColor(info.backColor);
    titleLabel->setTextColor(info.textColor);
    subtitleLabel->setTextColor(info.textColor);
    switcher->setCurrent(1);
  }
  if (cancelButton)
    cancelButton->setText(fxqCatalogueText(TEXT_CANCEL));
  // Picture pages after the first keep the caption enteringPage gave them.
  if (nextButton && !((info.flags & WIZPAGE_PICTURE) && info.id != 0))
    nextButton->setText(
        fxqCatalogueText((info.flags & WIZPAGE_CONTINUE) ? TEXT_CONTINUE : TEXT_NEXT));
  if (backButton) {
    if (history)
      backButton->enable();
    else
      backButton->disable();
  }
}

bool FXQWizardDialog::pushHistory(FXint number) {
  FXQWizardPageNode* node = findPage(number);
  FXQWizardHistoryEntry* entry =
      new (std::nothrow) FXQWizardHistoryEntry{node ? node->info.flags : 0, number, history};
  if (!entry)
    return false;
  history = entry;
  return true;
}

void FXQWizardDialog::popHistory() {
  FXQWizardHistoryEntry* entry = history;
  history = entry->next;
  delete entry;
}

FXQWizardHistoryEntry* FXQWizardDialog::findHistory(FXint number) const {
  for (FXQWizardHistoryEntry* entry = history; entry; entry = entry->next) {
    if (entry->number == number)
      return entry;
  }
  return nullptr;
}

// Only the first map starts the wizard: a window manager unmaps a minimised
// window and maps it again when it is restored, which must not press Next;
// nor must a map after the wizard finished, its last page still on screen.
long FXQWizardDialog::onMap(FXObject* sender, FXSelector sel, void* ptr) {
  if (current == -1 && !currentPageObject())
    onCmdNext(sender, sel, ptr);
  return FXDialogBox::handle(sender, sel, ptr);
}

long FXQWizardDialog::onClose(FXObject*, FXSelector, void*) {
  requestClose();
  return 1;
}

// A page vetoes closing by handling SEL_CLOSE; canClose can refuse as well.
// True when the application was asked to quit.
bool FXQWizardDialog::requestClose() {
  FXObject* page = currentPageObject();
  if (page && page->handle(this, FXSEL(SEL_CLOSE, getSelector()), nullptr))
    return false;
  if (!canClose())
    return false;
  getApp()->handle(this, FXSEL(SEL_COMMAND, FXApp::ID_QUIT), nullptr);
  return true;
}

long FXQWizardDialog::onCmdHelp(FXObject*, FXSelector, void*) {
  onHelp();
  return 1;
}

long FXQWizardDialog::onCmdNext(FXObject*, FXSelector, void*) {
  FXObject* page = currentPageObject();
  if (page && !page->handle(this, FXSEL(SEL_COMMAND, ID_NEXT), nullptr))
    return 1;
  FXint next = getNextPage(current);
  while (next != -1) {
    getApp()->beginWaitCursor();
    const FXint answer = preparePage(next);
    getApp()->endWaitCursor();
    if (answer == 0)
      return 0;
    if (answer < 0) {
      next = -answer;
      continue;
    }
    const bool recorded = current != -1;
    if (recorded && !pushHistory(current))
      return 1;
    getApp()->beginWaitCursor();
    const bool shown = showPage(next);
    getApp()->endWaitCursor();
    if (!shown && recorded)
      popHistory();
    return 1;
  }
  // A refused finish leaves the wizard exactly on the page it was on.
  const FXint last = current;
  current = -1;
  onFinish();
  if (!requestClose())
    current = last;
  return 1;
}

long FXQWizardDialog::onCmdBack(FXObject*, FXSelector, void*) {
  if (!history)
    return 1;
  FXObject* page = currentPageObject();
  if (page && !page->handle(this, FXSEL(SEL_COMMAND, ID_BACK), nullptr))
    return 1;
  const FXint previous = getPrevPage(current);
  if (!findHistory(previous)) // nothing to go back to: stay
    return 1;
  while (history->number != previous)
    popHistory();
  popHistory();
  if (!canGoBack(previous))
    return 0;
  if (nextButton)
    nextButton->enable();
  showPage(previous);
  return 1;
}

long FXQWizardDialog::onCmdCancel(FXObject*, FXSelector, void*) {
  FXObject* page = currentPageObject();
  if (page && !page->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr))
    return 1;
  requestClose();
  return 1;
}

long FXQWizardDialog::onCmdPageTitle(FXObject* sender, FXSelector sel, void* ptr) {
  FXObject* page = currentPageObject();
  return page ? page->handle(sender, sel, ptr) : 0;
}

long FXQWizardDialog::onCmdPageSubtitle(FXObject* sender, FXSelector sel, void* ptr) {
  FXObject* page = currentPageObject();
  return page ? page->handle(sender, sel, ptr) : 0;
}

long FXQWizardDialog::onUpdPage(FXObject* sender, FXSelector, void* ptr) {
  return onPageUpdate(sender, current, ptr);
}

long FXQWizardDialog::onCmdPage(FXObject* sender, FXSelector, void* ptr) {
  return onPageCommand(sender, current, ptr);
}

long FXQWizardDialog::onChgPage(FXObject* sender, FXSelector, void* ptr) {
  return onPageChanged(sender, current, ptr);
}

FXint FXQWizardDialog::getPrevPage(FXint number) {
  FXQWizardPageNode* node = findPage(number);
  if (!history || !node)
    return -1;
  if (!(node->info.flags & WIZPAGE_BACKSKIP))
    return history->number;
  for (FXQWizardHistoryEntry* entry = history; entry; entry = entry->next) {
    if (!(entry->flags & WIZPAGE_SKIPPABLE) ||
        ((entry->flags & WIZPAGE_BACKSKIP) && entry->number != number))
      return entry->number;
  }
  return -1;
}

FXint FXQWizardDialog::getPageId(FXint number) {
  return number;
}

void FXQWizardDialog::onHelp() {}

long FXQWizardDialog::onPageUpdate(FXObject*, FXint, void*) {
  return 1;
}

long FXQWizardDialog::onPageCommand(FXObject*, FXint, void*) {
  return 1;
}

long FXQWizardDialog::onPageChanged(FXObject*, FXint, void*) {
  return 1;
}

FXint FXQWizardDialog::preparePage(FXint) {
  return 1;
}

bool FXQWizardDialog::canGoBack(FXint) {
  return true;
}

void FXQWizardDialog::enteringPage(FXint) {}

void FXQWizardDialog::leavingPage(FXint) {}

void FXQWizardDialog::pageCreated(FXint) {}

bool FXQWizardDialog::canClose() {
  return true;
}

FXQWizardDialog::~FXQWizardDialog() {
  FXKorvaneApp* app = fxqApplicationIfAlive(getApp());
  if (app && app->getMainWindow() == this)
    app->setMainWindow(nullptr);
  while (pages) {
    FXQWizardPageNode* node = pages;
    pages = node->next;
    delete node->page;
    delete node->container;
    if (node->info.kind != WIZPAGE_CLASS)
      deleteItems(node->info.items);
    delete node;
  }
  while (history)
    popHistory();
  delete bannerIcon;
  delete headerIcon;
  delete logoIcon;
}
