// The demo wizard, built like the builder's, brought up once: prints its
// title and the captions of its buttons, then ends through the normal exit.
#include "demo_wizard.h"

#include "wizard/FXKorvaneApp.h"

#include <cstdio>
#include <initializer_list>

using namespace FX;

int main(int argc, char** argv) {
  FXKorvaneApp app("wizard_language_probe", FXString::null, nullptr);
  app.init(argc, argv);
  demo_wizard* wizard = new demo_wizard(&app);
  app.create();
  wizard->show(PLACEMENT_SCREEN);
  app.runWhileEvents();
  std::printf("title=%s\n", wizard->getTitle().text());
  for (FXButton* button : {wizard->getBackButton(), wizard->getNextButton(),
                           wizard->getCancelButton(), wizard->getHelpButton()})
    std::printf("button=%s\n", button != nullptr ? button->getText().text() : "(none)");
  return 0;
}
