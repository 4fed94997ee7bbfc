/*
 * Builds a three-page wizard: a welcome page and a diskette page in the picture layout on the
 * accent colour, and between them a page with two radio choices bound to boot_choice and a
 * description box that follows that variable. payload_icon loads every picture from the payload.
 * create adds the pages before the base dialog's create runs, and getNextPage sets the order of
 * travel. Entering the diskette page relabels Next, and Help opens the three message boxes.
 */
#include "demo_wizard.h"

#include "payload/catalogue.h"
#include "payload/payload_files.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"
#include "wizard/FXQWizardChooseItem.h"
#include "wizard/FXQWizardDescription.h"
#include "wizard/FXQWizardRadio.h"
#include "wizard/FXQWizardStatic.h"
#include "wizard/FXQWizardVerticalItem.h"

#include <FXPNGIcon.h>

#include <memory>

using namespace FX;

namespace {
const FXuint PICTURE_OPTIONS = IMAGE_OPAQUE | IMAGE_ALPHACOLOR;
const FXColor ACCENT = FXRGB(0, 102, 51);
const FXuint RADIO_OPTIONS = ICON_BEFORE_TEXT | JUSTIFY_LEFT;
} // namespace

// The icon is made first and filled only when the payload file is found, so a missing file gives
// an icon without pixels rather than null.
FXIcon* payload_icon(FXApp* app, const char* name, FXuint opts) {
  FXIcon* icon = new FXPNGIcon(app, nullptr, 0, opts);
  uint32_t size = 0;
  // The unique_ptr frees the file data when the function returns, after the stream over that data
  // has been closed.
  std::unique_ptr<char[]> data(read_payload_file(name, &size));
  if (data) {
    FXMemoryStream stream;
    stream.open(FXStreamLoad, size, reinterpret_cast<FXuchar*>(data.get()));
    icon->loadPixels(stream);
    stream.close();
  }
  return icon;
}

// The three payload pictures are made here and handed to the base; the destructor deletes only
// welcomeIcon.
demo_wizard::demo_wizard(FXApp* app)
    : FXQWizardDialog(app, fxqCatalogueText(781), payload_icon(app, "banner.png", PICTURE_OPTIONS),
                      payload_icon(app, "smallico.png", PICTURE_OPTIONS),
                      payload_icon(app, "korvane.png", PICTURE_OPTIONS),
                      DECOR_TITLE | DECOR_MINIMIZE | DECOR_CLOSE | DECOR_BORDER | DECOR_MENU |
                          WIZARD_HELP | WIZARD_BACK | WIZARD_NEXT | WIZARD_CANCEL,
                      10, 10, 530, 0, 4, 4) {}

demo_wizard::~demo_wizard() {
  delete welcomeIcon;
}

void demo_wizard::create() {
  // create may run again once the window exists, and without this check the pages would be added a
  // second time.
  if (id())
    return;
  // The order of the calls here does not set the order of travel; getNextPage does.
  addWelcomePage();
  addBootDevicePage();
  addDiskettePage();
  FXQWizardDialog::create();
}

void demo_wizard::addPicturePage(FXint id, FXQWizardItem* items) {
  FXQWizardPageInfo info;
  info.id = id;
  info.flags = WIZPAGE_PICTURE;
  info.backColor = ACCENT;
  info.items = items;
  addPage(info);
}

void demo_wizard::addWelcomePage() {
  // The welcome picture is kept in welcomeIcon so the destructor can free it, and only this
  // picture adds IMAGE_NEAREST to the options.
  welcomeIcon = payload_icon(getApp(), "welcome.png", PICTURE_OPTIONS | IMAGE_NEAREST);
  FXQWizardVerticalItem* group = new FXQWizardVerticalItem(nullptr, nullptr, FXString::null);
  group->append(new FXQWizardStatic(FXString::null, welcomeIcon, LAYOUT_CENTER_X));
  group->append(new FXQWizardStatic(fxqCatalogueText(1042), nullptr,
                                    JUSTIFY_LEFT | JUSTIFY_TOP | LAYOUT_FILL_X | LAYOUT_FILL_Y));
  group->append(new FXQWizardStatic(fxqCatalogueText(1044), nullptr,
                                    JUSTIFY_LEFT | JUSTIFY_BOTTOM | LAYOUT_FILL_X | LAYOUT_FILL_Y));
  addPicturePage(WELCOME_PAGE, group);
}

void demo_wizard::addBootDevicePage() {
  FXQWizardChooseItem* choices =
      new FXQWizardChooseItem(nullptr, &boot_choice, fxqCatalogueText(129));
  // Zero spacing keeps the two choices close together instead of spreading them over a shared
  // height, as the spacing test checks.
  choices->setSpacing(0, 0);
  choices->append(
      new FXQWizardRadio(0, fxqCatalogueText(870), fxqCatalogueText(871), RADIO_OPTIONS, nullptr));
  choices->append(
      new FXQWizardRadio(1, fxqCatalogueText(159), fxqCatalogueText(160), RADIO_OPTIONS, nullptr));
  FXQWizardVerticalItem* description = new FXQWizardVerticalItem(choices, nullptr, FXString::null);
  // The description takes its texts from the choices and picks one by boot_choice, filling the
  // space to the right.
  description->append(new FXQWizardDescription(
      choices, &boot_choice, FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_SIDE_RIGHT));
  FXQWizardPageInfo info;
  info.id = BOOT_DEVICE_PAGE;
  info.title = catalogue_text(316);
  info.subtitle = catalogue_text(315);
  info.items = choices;
  addPage(info);
}

void demo_wizard::addDiskettePage() {
  FXQWizardVerticalItem* group = new FXQWizardVerticalItem(nullptr, nullptr, fxqCatalogueText(564));
  group->append(new FXQWizardStatic(fxqCatalogueText(566), nullptr,
                                    JUSTIFY_LEFT | JUSTIFY_BOTTOM | LAYOUT_FILL_X | LAYOUT_FILL_Y));
  addPicturePage(DISKETTE_PAGE, group);
}

FXint demo_wizard::getNextPage(FXint number) {
  // Page ids are not in travel order: 0, then 5, then 4. -1 asks for the first page, and any other
  // page, the diskette page among them, gets -1, which ends the chain.
  switch (number) {
  case -1:
    return WELCOME_PAGE;
  case WELCOME_PAGE:
    return BOOT_DEVICE_PAGE;
  case BOOT_DEVICE_PAGE:
    return DISKETTE_PAGE;
  default:
    return -1;
  }
}

void demo_wizard::enteringPage(FXint number) {
  // Only the diskette page changes the Next button's text; entering any other page leaves the text
  // as it is.
  if (number == DISKETTE_PAGE)
    getNextButton()->setText(fxqCatalogueText(1064));
}

void demo_wizard::onHelp() {
  show_message_boxes(this);
}

void demo_wizard::show_message_boxes(FXWindow* owner) {
  // Each text goes through "%s" so that percent signs in the catalogue text are not read as format
  // directives; the three boxes come in the order of the calls.
  volmobld::FXMessageBox::error(owner, MBOX_OK_CANCEL, fxqCatalogueText(672), "%s",
                                fxqCatalogueText(562).text());
  volmobld::FXMessageBox::question(owner, MBOX_YES_NO, fxqCatalogueText(785), "%s",
                                   fxqCatalogueText(711).text());
  volmobld::FXMessageBox::information(owner, MBOX_OK, fxqCatalogueText(781), "%s",
                                      fxqCatalogueText(221).text());
}
