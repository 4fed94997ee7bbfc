// The wizard toolkit as the builder uses it, to look at: click through the
// pages; Help shows the three kinds of message box.
#include "demo_wizard.h"

#include "wizard/FXKorvaneApp.h"

using namespace FX;

int main(int argc, char** argv) {
  FXKorvaneApp app("wizard_demo", FXString::null, nullptr);
  app.init(argc, argv);
  demo_wizard* wizard = new demo_wizard(&app);
  app.create();
  wizard->show(PLACEMENT_SCREEN);
  app.runModalFor(wizard);
  return 0;
}
