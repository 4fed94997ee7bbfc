#include "app/fx_builder_wizard.h"

#include "app/awake_build.h"
#include "app/builder_pictures.h"
#include "builder/media/media_texts.h"
#include "builder/media/one_diskette_media.h"
#include "builder/windows/build_dialogs.h"
#include "language/own_text.h"
#include "payload/catalogue.h"
#include "platform/host/host_paths.h"
#include "platform/host/system_files.h"
#include "platform/machine/floppy_backing.h"
#include "platform/machine/usb_sticks.h"
#include "setup/drive_services.h"
#include "setup/system_restart.h"
#include "text/code_page_text.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"
#include "wizard/FXQScale.h"
#include "wizard/FXQWizardChooseItem.h"
#include "wizard/FXQWizardDescription.h"
#include "wizard/FXQWizardRadio.h"
#include "wizard/FXQWizardStatic.h"
#include "wizard/FXQWizardVerticalItem.h"

#include <cstdio>
#include <string>

using namespace FX;

char drive_root_path[4] = "?:\\";

namespace {
// Catalogue entries
enum : FXint {
  TEXT_NO_DRIVE = 1,             // "Volumora hat kein Diskettenlaufwerk gefunden. ..."
  TEXT_NO_DRIVE_SUB = 2,         // "Sie haben kein Diskettenlaufwerk im System installiert."
  TEXT_NO_DRIVE_TITLE = 3,       // "Kein Diskettenlaufwerk gefunden"
  TEXT_RESTART = 87,             // "&Neustart"
  TEXT_BOOT_CHOICES = 129,       // "Sie können nur von CD-ROM booten, ..."
  TEXT_MAKE_DISKETTE = 159,      // "&Bootfähige Volumora-Diskette erstellen"
  TEXT_MAKE_DISKETTE_HELP = 160, // "Wählen Sie diese Möglichkeit, um mithilfe ..."
  TEXT_SUCCESS = 221,            // "Die Volumora-Diskette wurde erfolgreich erstellt. ..."
  TEXT_BOOT_DEVICE_SUB = 315,    // "Um Volumora auszuführen, müssen Sie ..."
  TEXT_BOOT_DEVICE_TITLE = 316,  // "Auswahl Gerät zum Booten"
  TEXT_INSERT = 564,             // "Legen Sie bitte eine leere, formatierte Diskette ..."
  TEXT_INSERT_SUB = 565,         // "Sie müssen eine leere Diskette einlegen."
  TEXT_INSERT_DONE = 566,        // "Wenn Sie fertig sind, drücken Sie ..."
  TEXT_INSERT_TITLE = 567,       // "Legen Sie die Diskette ein"
  TEXT_ERROR = 672,              // "Fehler"
  TEXT_BUILDER_TITLE = 781,      // "Volumora Diskette Erstellen"
  TEXT_SETUP_TITLE = 783,        // "Volumora Setup"
  TEXT_RESTART_CD = 870,         // "&Neustart von Volumora CD"
  TEXT_RESTART_CD_HELP = 871,    // "Wählen Sie diese Möglichkeit, wenn ..."
  TEXT_CD_CHOSEN = 872,          // "Sie haben die Option zum Booten von CD-ROM gewählt. ..."
  TEXT_DRIVE_SUB = 894,          // "Sie müssen ein Diskettenlaufwerk angeben."
  TEXT_DRIVE_CHOICES = 895,      // "Wählen Sie ein Laufwerk von nachstehender Liste. ..."
  TEXT_DRIVE_TITLE = 896,        // "Wählen Sie das Diskettenlaufwerk"
  TEXT_WELCOME = 1042,           // "Volumora ist konzipiert zum Kopieren, ..."
  TEXT_PRESS_NEXT = 1044,        // "Drücken Sie "Weiter >" zum Fortsetzen."
  TEXT_FINISH = 1061,            // "&Fertig"
  TEXT_CONTINUE = 1064,          // "&Fortsetzen"
};

// FXPNGIcon options 24 and 28: opaque with the alpha colour; the welcome
// picture also asks for the nearest pixel, which the desktop's scale
// overrides with a smooth one.
const FXuint PICTURE_OPTIONS = IMAGE_OPAQUE | IMAGE_ALPHACOLOR;
const FXuint WELCOME_OPTIONS = PICTURE_OPTIONS | IMAGE_NEAREST;
const FXuint WINDOW_OPTIONS = DECOR_TITLE | DECOR_MINIMIZE | DECOR_CLOSE | DECOR_BORDER |
                              DECOR_MENU | WIZARD_BACK | WIZARD_NEXT | WIZARD_CANCEL;
const FXuint RADIO_OPTIONS = ICON_BEFORE_TEXT | JUSTIFY_LEFT;
const FXuint TEXT_AT_TOP = JUSTIFY_LEFT | JUSTIFY_TOP | LAYOUT_FILL_X | LAYOUT_FILL_Y;
const FXuint TEXT_AT_BOTTOM = JUSTIFY_LEFT | JUSTIFY_BOTTOM | LAYOUT_FILL_X | LAYOUT_FILL_Y;

// The letter, then what is behind it.
FXString driveCaption(char letter) {
  const FXchar name[] = {letter, ':', '\0'};
  FXString caption = name;
  const std::string label = platform::floppy_drive_label(letter);
  if (!label.empty())
    caption += "  " + FXString(label.c_str());
  return caption;
}
} // namespace

FXIMPLEMENT(fx_builder_wizard, FXQWizardDialog, nullptr, 0)

fx_builder_wizard::fx_builder_wizard(fx_builder_app* app)
    : FXQWizardDialog(app, fxqCatalogueText(TEXT_BUILDER_TITLE),
                      make_scaled_picture_icon(app, builder_pictures.banner, PICTURE_OPTIONS),
                      make_scaled_picture_icon(app, builder_pictures.small_icon, PICTURE_OPTIONS),
                      make_scaled_picture_icon(app, builder_pictures.logo, PICTURE_OPTIONS),
                      WINDOW_OPTIONS, 10, 10, fxqScaled(app, 530), 0, fxqScaled(app, 4),
                      fxqScaled(app, 4)) {
  builder_application = app;
}

bool fx_builder_wizard::setupMode() const {
  return builder_application && builder_application->under_install_flag;
}

bool fx_builder_wizard::mediaMode() const {
  return builder_application && builder_application->media_flag && !setupMode();
}

// The pages are built once, in the order the dialog is given them.
void fx_builder_wizard::create() {
  if (id())
    return;
  addWelcomePage();
  addNoDrivePage();
  const FXint drives = countFloppyDrives();
  if (drives > 1)
    addDrivePage(drives);
  if (mediaMode()) {
    sticks = platform::host_usb_sticks();
    addMediaPage(drives);
  }
  if (runsFromCdRom()) {
    addBootDevicePage();
    addCdRestartPage();
  }
  addDiskettePage();
  FXQWizardDialog::create();
  setTitle(fxqCatalogueText(setupMode() ? TEXT_SETUP_TITLE : TEXT_BUILDER_TITLE));
}

void fx_builder_wizard::addPicturePage(FXint id, FXQWizardItem* items) {
  FXQWizardPageInfo info;
  info.id = id;
  info.flags = WIZPAGE_PICTURE;
  info.backColor = accentColor();
  info.items = items;
  addPage(info);
}

void fx_builder_wizard::addHeaderPage(FXint id, FXint title, FXint subtitle, FXQWizardItem* items,
                                      FXuint flags) {
  FXQWizardPageInfo info;
  info.id = id;
  info.flags = flags;
  info.title = catalogue_text(title);
  info.subtitle = catalogue_text(subtitle);
  info.items = items;
  addPage(info);
}

void fx_builder_wizard::addWelcomePage() {
  welcome_icon = make_scaled_picture_icon(getApp(), builder_pictures.welcome, WELCOME_OPTIONS);
  FXQWizardVerticalItem* group = new FXQWizardVerticalItem(nullptr, nullptr, FXString::null);
  group->append(new FXQWizardStatic(FXString::null, welcome_icon, LAYOUT_CENTER_X));
  group->append(new FXQWizardStatic(fxqCatalogueText(TEXT_WELCOME), nullptr, TEXT_AT_TOP));
  group->append(new FXQWizardStatic(fxqCatalogueText(TEXT_PRESS_NEXT), nullptr, TEXT_AT_BOTTOM));
  addPicturePage(WELCOME_PAGE, group);
}

void fx_builder_wizard::addNoDrivePage() {
  FXQWizardItem* group =
      new FXQWizardVerticalItem(nullptr, nullptr, fxqCatalogueText(TEXT_NO_DRIVE));
  if (setupMode())
    addHeaderPage(NO_DRIVE_PAGE, TEXT_NO_DRIVE_TITLE, TEXT_NO_DRIVE_SUB, group);
  else
    addPicturePage(NO_DRIVE_PAGE, group);
}

// One radio button a drive, in letter order; the first is preselected.
void fx_builder_wizard::addDrivePage(FXint drives) {
  selected_drive = 0;
  FXQWizardChooseItem* choices =
      new FXQWizardChooseItem(nullptr, &selected_drive, fxqCatalogueText(TEXT_DRIVE_CHOICES));
  choices->setSpacing(0, 0);
  for (FXint i = 0; i < drives; ++i)
    choices->append(new FXQWizardRadio(i, driveCaption(floppyDriveLetter(i)), FXString::null,
                                       RADIO_OPTIONS, nullptr));
  addHeaderPage(DRIVE_PAGE, TEXT_DRIVE_TITLE, TEXT_DRIVE_SUB, choices);
}

// The floppy drives in letter order, then the CD image, the network boot
// folder and the USB sticks; the first is preselected.
void fx_builder_wizard::addMediaPage(FXint drives) {
  selected_medium = 0;
  FXQWizardChooseItem* choices = new FXQWizardChooseItem(
      nullptr, &selected_medium,
      own_text("Choose a floppy drive, a CD image, a network boot folder or a USB stick from "
               "the list below. Then click \"Next >\"."));
  choices->setSpacing(0, 0);
  for (FXint i = 0; i < drives; ++i)
    choices->append(new FXQWizardRadio(i, driveCaption(floppyDriveLetter(i)), FXString::null,
                                       RADIO_OPTIONS, nullptr));
  choices->append(new FXQWizardRadio(drives + CD_IMAGE_MEDIUM, own_text("CD image (ISO)"),
                                     FXString::null, RADIO_OPTIONS, nullptr));
  choices->append(new FXQWizardRadio(drives + PXE_FOLDER_MEDIUM,
                                     own_text("Network boot (PXE)"), FXString::null,
                                     RADIO_OPTIONS, nullptr));
  for (size_t i = 0; i < sticks.size(); ++i)
    choices->append(new FXQWizardRadio(
        drives + FIRST_STICK_MEDIUM + FXint(i),
        own_format("USB stick %s", platform::usb_stick_description(sticks[i]).c_str()).c_str(),
        FXString::null, RADIO_OPTIONS, nullptr));
  media_title = wide_of(own_text("Choose the boot medium"));
  media_subtitle = wide_of(
      own_text("Volumora can start from a diskette, a CD, a USB stick or over the network."));
  FXQWizardPageInfo info;
  info.id = MEDIA_PAGE;
  info.title = media_title.c_str();
  info.subtitle = media_subtitle.c_str();
  info.items = choices;
  addPage(info);
}

// Restarting from the CD is the preselected choice whenever it is offered.
void fx_builder_wizard::addBootDevicePage() {
  boot_choice = 0;
  FXQWizardChooseItem* choices =
      new FXQWizardChooseItem(nullptr, &boot_choice, fxqCatalogueText(TEXT_BOOT_CHOICES));
  choices->setSpacing(0, 0);
  choices->append(new FXQWizardRadio(0, fxqCatalogueText(TEXT_RESTART_CD),
                                     fxqCatalogueText(TEXT_RESTART_CD_HELP), RADIO_OPTIONS,
                                     nullptr));
  choices->append(new FXQWizardRadio(1, fxqCatalogueText(TEXT_MAKE_DISKETTE),
                                     fxqCatalogueText(TEXT_MAKE_DISKETTE_HELP), RADIO_OPTIONS,
                                     nullptr));
  FXQWizardVerticalItem* description = new FXQWizardVerticalItem(choices, nullptr, FXString::null);
  description->append(new FXQWizardDescription(
      choices, &boot_choice, FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_SIDE_RIGHT));
  addHeaderPage(BOOT_DEVICE_PAGE, TEXT_BOOT_DEVICE_TITLE, TEXT_BOOT_DEVICE_SUB, choices);
}

void fx_builder_wizard::addCdRestartPage() {
  addPicturePage(CD_RESTART_PAGE,
                 new FXQWizardVerticalItem(nullptr, nullptr, fxqCatalogueText(TEXT_CD_CHOSEN)));
}

void fx_builder_wizard::addDiskettePage() {
  FXQWizardVerticalItem* group =
      new FXQWizardVerticalItem(nullptr, nullptr, fxqCatalogueText(TEXT_INSERT));
  group->append(new FXQWizardStatic(fxqCatalogueText(TEXT_INSERT_DONE), nullptr, TEXT_AT_BOTTOM));
  if (setupMode())
    addHeaderPage(DISKETTE_PAGE, TEXT_INSERT_TITLE, TEXT_INSERT_SUB, group, WIZPAGE_CONTINUE);
  else
    addPicturePage(DISKETTE_PAGE, group);
}

void fx_builder_wizard::chooseSelectedDrive() {
  drive_root_path[0] = floppyDriveLetter(selected_drive);
}

// No floppy drive: the page that says so; one: its diskette page; more:
// the choice among them. The media wizard shows its own page instead.
FXint fx_builder_wizard::driveDecision() {
  if (mediaMode())
    return MEDIA_PAGE;
  const FXint drives = countFloppyDrives();
  if (drives == 0)
    return NO_DRIVE_PAGE;
  if (drives > 1)
    return DRIVE_PAGE;
  chooseSelectedDrive();
  return DISKETTE_PAGE;
}

FXint fx_builder_wizard::getNextPage(FXint number) {
  switch (number) {
  case WELCOME_PAGE:
    return runsFromCdRom() ? BOOT_DEVICE_PAGE : driveDecision();
  case BOOT_DEVICE_PAGE:
    return boot_choice == 0 ? CD_RESTART_PAGE : driveDecision();
  case DRIVE_PAGE:
    chooseSelectedDrive();
    return DISKETTE_PAGE;
  case MEDIA_PAGE:
    return chooseMedium();
  case DISKETTE_PAGE:
    buildDiskette();
    return -1;
  case CD_RESTART_PAGE:
    restartComputer();
    return -1;
  case NO_DRIVE_PAGE:
    return -1;
  default: // the start, and any number that is no page
    return setupMode() ? getNextPage(WELCOME_PAGE) : WELCOME_PAGE;
  }
}

// A floppy drive leads to the diskette page; the other media are built at
// once, after their questions, or the page stays.
FXint fx_builder_wizard::chooseMedium() {
  const FXint drives = countFloppyDrives();
  if (selected_medium < drives) {
    drive_root_path[0] = floppyDriveLetter(selected_medium);
    return DISKETTE_PAGE;
  }
  const FXint medium = selected_medium - drives;
  std::string path;
  const bool chosen = medium == CD_IMAGE_MEDIUM     ? askCdImagePath(&path)
                      : medium == PXE_FOLDER_MEDIUM ? askPxeFolder(&path)
                                                    : confirmStick(stickOf(medium), &path);
  if (!chosen || !buildDespiteFirmware())
    return MEDIA_PAGE;
  buildMedium(medium, path);
  return -1;
}

// Where the CD image goes, asked with the toolkit's file chooser; an
// existing file is replaced only when the user says so.
bool fx_builder_wizard::askCdImagePath(std::string* path) {
  FXString home = FXSystem::getHomeDirectory();
  FXString chosen = FXFileDialog::getSaveFilename(
      this, own_text("Save the CD image as"), home + PATHSEPSTRING + "volumora.iso",
      own_text("CD images (*.iso)\nAll files (*)"));
  if (chosen.empty())
    return false;
  if (platform::host_path_exists(chosen.text()) &&
      volmobld::FXMessageBox::question(
          this, MBOX_YES_NO, fxqCatalogueText(TEXT_BUILDER_TITLE), "%s",
          own_format("%s exists already. Replace it with the CD image?", chosen.text()).c_str()) !=
          MBOX_CLICKED_YES)
    return false;
  *path = chosen.text();
  return true;
}

// The folder a TFTP or HTTP server is to serve, asked with the toolkit's
// folder chooser, which can also make a new one; the build refuses a folder
// that holds what it did not write.
bool fx_builder_wizard::askPxeFolder(std::string* path) {
  FXString chosen = FXFileDialog::getOpenDirectory(
      this, own_text("Choose the network boot folder"), FXSystem::getHomeDirectory());
  *path = chosen.text();
  return !chosen.empty();
}

bool fx_builder_wizard::confirmStick(const platform::usb_stick& stick, std::string* path) {
  *path = stick.node;
  const std::string name = platform::usb_stick_description(stick);
  return volmobld::FXMessageBox::question(
             this, MBOX_YES_NO, fxqCatalogueText(TEXT_BUILDER_TITLE), "%s",
             (own_format("Everything on the USB stick %s will be lost: the boot diskette is "
                         "written over it.",
                         name.c_str()) +
              "\n\n" + usb_stick_disk_order_text() + "\n\n" +
              own_text("Write the boot diskette onto this stick?"))
                 .c_str()) == MBOX_CLICKED_YES;
}

// This computer itself cannot start a DOS medium unless its firmware has a
// BIOS mode: said before the build, which the user may still want for another.
bool fx_builder_wizard::buildDespiteFirmware() {
  return !platform::running_under_uefi() ||
         volmobld::FXMessageBox::question(
             this, MBOX_YES_NO, fxqCatalogueText(TEXT_BUILDER_TITLE), "%s",
             (std::string(uefi_warning_text()) + "\n\n" +
              own_text("Make the boot medium all the same?"))
                 .c_str()) == MBOX_CLICKED_YES;
}

const platform::usb_stick& fx_builder_wizard::stickOf(FXint medium) const {
  return sticks[size_t(medium - FIRST_STICK_MEDIUM)];
}

// As the diskette's build (the media page is never shown in setup mode): the
// window hidden, the build's dialogs its own, a message at the end.
void fx_builder_wizard::buildMedium(FXint medium, const std::string& path) {
  hide();
  set_progress_owner(this);
  fx_build_dialogs dialogs;
  use_build_face(&dialogs);
  std::string why;
  const bool built =
      medium == CD_IMAGE_MEDIUM     ? build_cd_image(path, build_keeping_awake, &why)
      : medium == PXE_FOLDER_MEDIUM ? build_pxe_folder(path, build_keeping_awake, &why)
                                    : build_usb_stick(path, build_keeping_awake, &why);
  use_build_face(nullptr);
  set_progress_owner(nullptr);
  if (!built && !why.empty())
    volmobld::FXMessageBox::error(this, MBOX_OK, fxqCatalogueText(TEXT_ERROR), "%s",
                                  (path + ": " + why).c_str());
  else if (built)
    volmobld::FXMessageBox::information(this, MBOX_OK, fxqCatalogueText(TEXT_BUILDER_TITLE), "%s",
                                        (madeText(medium, path) + "\n\n" + bios_mode_text()).c_str());
}

// What the medium is and how it boots.
std::string fx_builder_wizard::madeText(FXint medium, const std::string& path) const {
  if (medium == CD_IMAGE_MEDIUM)
    return cd_image_made_text(path);
  if (medium == PXE_FOLDER_MEDIUM)
    return pxe_folder_made_text(path);
  return usb_stick_made_text(path) + "\n\n" + usb_stick_disk_order_text();
}

// The wizard finishes after the build whether it succeeded or not; the build
// has shown its own failures. In setup mode the window stays up, its buttons
// disabled: the build runs inside Next, and none of them can act meanwhile.
void fx_builder_wizard::buildDiskette() {
  const bool builder_mode = !setupMode();
  if (builder_mode)
    hide();
  const std::vector<FXButton*> disabled = disableButtons();
  set_progress_owner(this);
  fx_build_dialogs dialogs;
  use_build_face(&dialogs);
  const bool built = build_keeping_awake(drive_root_path);
  use_build_face(nullptr);
  set_progress_owner(nullptr);
  for (FXButton* button : disabled)
    button->enable();
  if (built && builder_mode)
    tellBuiltDiskette(dialogs.set_images());
}

// The buttons that were enabled, now disabled.
std::vector<FXButton*> fx_builder_wizard::disableButtons() {
  std::vector<FXButton*> disabled;
  for (FXButton* button : {getBackButton(), getNextButton(), getCancelButton(), getHelpButton()})
    if (button && button->isEnabled()) {
      button->disable();
      disabled.push_back(button);
    }
  return disabled;
}

// The success text and, for diskette images, where they lie on the host:
// below the text and on stdout, one line each.
void fx_builder_wizard::tellBuiltDiskette(std::vector<std::string> images) {
  FXString text = fxqCatalogueText(TEXT_SUCCESS);
  if (images.empty()) {
    const std::string image = platform::floppy_image_of_drive(drive_root_path[0]);
    if (!image.empty())
      images.push_back(image);
  }
  if (!images.empty())
    text += "\n";
  for (const std::string& image : images) {
    std::printf("%s\n", image.c_str());
    text += "\n";
    text += image.c_str();
  }
  std::fflush(stdout);
  volmobld::FXMessageBox::information(this, MBOX_OK, fxqCatalogueText(TEXT_BUILDER_TITLE), "%s",
                                      text.text());
}

void fx_builder_wizard::enteringPage(FXint id) {
  switch (id) {
  case NO_DRIVE_PAGE:
    getNextButton()->setText(fxqCatalogueText(TEXT_FINISH));
    break;
  case DISKETTE_PAGE:
    getNextButton()->setText(fxqCatalogueText(TEXT_CONTINUE));
    break;
  case CD_RESTART_PAGE:
    getNextButton()->setText(fxqCatalogueText(TEXT_RESTART));
    break;
  default:
    break;
  }
}

FXint fx_builder_wizard::preparePage(FXint number) {
  return number == getCurrentPage() ? 0 : FXQWizardDialog::preparePage(number);
}

void fx_builder_wizard::onFinish() {}

FXint fx_builder_wizard::reservedQuery() {
  return 0;
}

FXColor fx_builder_wizard::accentColor() const {
  return FXRGB(0, 0, 120);
}

fx_builder_wizard::~fx_builder_wizard() {
  delete welcome_icon;
}
