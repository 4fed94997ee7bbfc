#include "wizard/fx_dialog.h"

using namespace FX;

// Without a close button closing is not offered; FOX 1.6 would delete the
// window on a close request from the window manager, under its creator's feet.
FXDEFMAP(fx_dialog)
fx_dialogMap[] = {
    FXMAPFUNC(SEL_CLOSE, 0, fx_dialog::onClose),
};

FXIMPLEMENT(fx_dialog, FXTopWindow, fx_dialogMap, ARRAYNUMBER(fx_dialogMap))

fx_dialog::fx_dialog(FXWindow* owner, const FXchar* title)
    : FXTopWindow(owner, title, nullptr, nullptr, DECOR_TITLE | DECOR_BORDER, 0, 0, 350, 60, 20, 20,
                  10, 10, 0, 0) {}

long fx_dialog::onClose(FXObject*, FXSelector, void*) {
  return 1;
}
