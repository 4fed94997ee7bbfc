// A wizard that shows what the toolkit draws, built like the builder's pages:
// a welcome page in the picture layout, a header page with a choice group and
// a description box, and a picture page whose Next reads "&Fortsetzen". Its
// Help button shows an error, a question and an information box in turn.
#ifndef TESTS_WIZARD_DEMO_WIZARD_H
#define TESTS_WIZARD_DEMO_WIZARD_H

#include "wizard/FXQWizardDialog.h"

#include <fx.h>

class demo_wizard : public FXQWizardDialog {
public:
  enum { WELCOME_PAGE = 0, DISKETTE_PAGE = 4, BOOT_DEVICE_PAGE = 5 };

  // The pictures come from the payload, as the builder's do.
  explicit demo_wizard(FX::FXApp* app);
  ~demo_wizard() override;

  void create() override;
  FX::FXint getNextPage(FX::FXint current) override;
  void enteringPage(FX::FXint number) override;
  void onFinish() override {}
  void onHelp() override;
  FX::FXint reservedQuery() override { return 0; }

  // The three message boxes one after the other.
  static void show_message_boxes(FX::FXWindow* owner);

  FX::FXIcon* banner() const { return bannerIcon; }

  FX::FXint boot_choice = 0;

private:
  // A page in the picture layout on the accent colour.
  void addPicturePage(FX::FXint id, FXQWizardItem* items);
  void addWelcomePage();
  void addBootDevicePage();
  void addDiskettePage();

  FX::FXIcon* welcomeIcon = nullptr;
};

// A payload picture as an icon with the given options; an icon without image
// data when the payload lacks it.
FX::FXIcon* payload_icon(FX::FXApp* app, const char* name, FX::FXuint opts);

#endif
