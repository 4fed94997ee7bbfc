#include "wizard/fx_dialog.h"

#include "wizard/FXQScale.h"
#include "wizard/FXQWindowIdentity.h"

using namespace FX;

// Without a close button closing is not offered; FOX 1.6 would delete the
// window on a close request from the window manager, under its creator's feet.
FXDEFMAP(fx_dialog)
fx_dialogMap[] = {
    FXMAPFUNC(SEL_CLOSE, 0, fx_dialog::onClose),
};

FXIMPLEMENT(fx_dialog, FXTopWindow, fx_dialogMap, ARRAYNUMBER(fx_dialogMap))

fx_dialog::fx_dialog(FXWindow* owner, const FXchar* title)
    : FXTopWindow(owner, title, nullptr, nullptr, DECOR_TITLE | DECOR_BORDER, 0, 0,
                  fxqScaled(owner->getApp(), 350), fxqScaled(owner->getApp(), 60),
                  fxqScaled(owner->getApp(), 20), fxqScaled(owner->getApp(), 20),
                  fxqScaled(owner->getApp(), 10), fxqScaled(owner->getApp(), 10), 0, 0) {}

void fx_dialog::create() {
  FXTopWindow::create();
  fxqIdentifyWindow(this);
}

void fx_dialog::position(FXint x, FXint y, FXint w, FXint h) {
  fxqFixWindowSize(this, w, h);
  FXTopWindow::position(x, y, w, h);
}

void fx_dialog::resize(FXint w, FXint h) {
  fxqFixWindowSize(this, w, h);
  FXTopWindow::resize(w, h);
}

long fx_dialog::onClose(FXObject*, FXSelector, void*) {
  return 1;
}
