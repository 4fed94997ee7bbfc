#include "wizard/FXQDescriptionText.h"

using namespace FX;

FXIMPLEMENT(FXQDescriptionText, FXText, nullptr, 0)

FXQDescriptionText::FXQDescriptionText(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts)
    : FXText(p, tgt, sel, opts) {}

bool FXQDescriptionText::canFocus() const {
  return verticalScrollBar()->shown() || horizontalScrollBar()->shown();
}
