// The builder's wizard window: builds its pages once when it is created and
// decides their order from the machine's removable drives and whether the
// program runs from a CD-ROM drive; Next on the diskette page runs the build.
// Asked for every boot medium, it shows a media page of its own instead of
// the drive decision.
#ifndef APP_FX_BUILDER_WIZARD_H
#define APP_FX_BUILDER_WIZARD_H

#include "builder/windows/fx_builder_app.h"
#include "platform/machine/usb_sticks.h"
#include "wizard/FXQWizardDialog.h"

#include <fx.h>

#include <string>
#include <vector>

// The chosen drive's root, "?:\" until the build's drive letter is set.
extern char drive_root_path[4];

class fx_builder_wizard : public FXQWizardDialog {
  FXDECLARE(fx_builder_wizard)
protected:
  FX::FXint selected_drive = 0;  // index among the removable drives
  FX::FXint boot_choice = 1;     // 1: make a diskette; 0: restart from the CD
  FX::FXint selected_medium = 0; // on the media page: a drive, the CD image, the network
                                 // boot folder, a stick
  FX::FXIcon* welcome_icon = nullptr;
  std::vector<platform::usb_stick> sticks; // offered after the CD image
  std::u16string media_title, media_subtitle; // the media page's, not the catalogue's

protected:
  fx_builder_wizard() {}

private:
  fx_builder_wizard(const fx_builder_wizard&);
  fx_builder_wizard& operator=(const fx_builder_wizard&);
  bool setupMode() const;
  bool mediaMode() const;
  void addPicturePage(FX::FXint id, FXQWizardItem* items);
  void addHeaderPage(FX::FXint id, FX::FXint title, FX::FXint subtitle, FXQWizardItem* items,
                     FX::FXuint flags = 0);
  void addWelcomePage();
  void addNoDrivePage();
  void addDrivePage(FX::FXint drives);
  void addMediaPage(FX::FXint drives);
  void addBootDevicePage();
  void addCdRestartPage();
  void addDiskettePage();
  void chooseSelectedDrive();
  FX::FXint driveDecision();
  FX::FXint chooseMedium();
  bool askCdImagePath(std::string* path);
  bool askPxeFolder(std::string* path);
  bool confirmStick(const platform::usb_stick& stick, std::string* path);
  bool buildDespiteFirmware();
  const platform::usb_stick& stickOf(FX::FXint medium) const;
  std::string madeText(FX::FXint medium, const std::string& path) const;
  void buildDiskette();
  std::vector<FX::FXButton*> disableButtons();
  void buildMedium(FX::FXint medium, const std::string& path);
  // images: those of the set, or none when the build stayed on one diskette.
  void tellBuiltDiskette(std::vector<std::string> images);

public:
  // Page ids
  enum {
    WELCOME_PAGE = 0,
    NO_DRIVE_PAGE = 2,
    DRIVE_PAGE = 3,
    DISKETTE_PAGE = 4,
    BOOT_DEVICE_PAGE = 5,
    CD_RESTART_PAGE = 6,
    MEDIA_PAGE = 7
  };

  // The media page's choices after the floppy drives, then one a USB stick.
  enum { CD_IMAGE_MEDIUM = 0, PXE_FOLDER_MEDIUM = 1, FIRST_STICK_MEDIUM = 2 };

  // Publishes app in builder_application.
  explicit fx_builder_wizard(fx_builder_app* app);

  // Builds the pages, then the windows; the title follows the mode.
  void create() override;

  FX::FXint getNextPage(FX::FXint current) override;
  // Next reads "&Fertig" on the no-drive page, "&Fortsetzen" on the
  // diskette page and "&Neustart" on the CD restart page.
  void enteringPage(FX::FXint id) override;
  // Next that leads to the page shown (a medium's question answered No)
  // stays on it.
  FX::FXint preparePage(FX::FXint number) override;
  void onFinish() override;
  FX::FXint reservedQuery() override;

  // The background of the picture strip.
  virtual FX::FXColor accentColor() const;

  FX::FXint getSelectedDrive() const { return selected_drive; }
  FX::FXint getBootChoice() const { return boot_choice; }
  FX::FXint getSelectedMedium() const { return selected_medium; }

  ~fx_builder_wizard() override;
};

#endif
