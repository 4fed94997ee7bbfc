#include "app/builder_window_stand_in.h"

#include "wizard/FXQCatalogue.h"

using namespace FX;

namespace {

constexpr int builder_title = 781;   // "Volumora Diskette Erstellen"
constexpr int cancel_caption = 1060; // "&Abbrechen"

} // namespace

FXIMPLEMENT(builder_window_stand_in, FXDialogBox, nullptr, 0)

builder_window_stand_in::builder_window_stand_in(fx_builder_app* app)
    : FXDialogBox(app, fxqCatalogueText(builder_title),
                  DECOR_TITLE | DECOR_MINIMIZE | DECOR_CLOSE | DECOR_BORDER, 0, 0, 400, 0) {
  new FXLabel(this, fxqCatalogueText(builder_title), nullptr, LAYOUT_FILL_X, 0, 0, 0, 0, 20, 20, 20,
              20);
  new FXButton(this, fxqCatalogueText(cancel_caption), nullptr, this, FXDialogBox::ID_CANCEL,
               FRAME_RAISED | FRAME_THICK | BUTTON_DEFAULT | BUTTON_INITIAL | LAYOUT_RIGHT);
  builder_application = app;
}
