#include "wizard/FXQWizardVerticalItem.h"

using namespace FX;

FXQWizardVerticalItem::FXQWizardVerticalItem(FXQWizardItem* previous, FXint* ptr,
                                             const FXString& text)
    : FXQWizardItem(previous, ptr, text) {
  frameOptions =
      LAYOUT_SIDE_RIGHT | LAYOUT_CENTER_X | LAYOUT_CENTER_Y | LAYOUT_FILL_X | LAYOUT_FILL_Y;
}

FXComposite* FXQWizardVerticalItem::createFrame(FXComposite* parent) {
  return new FXVerticalFrame(parent, frameOptions, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom,
                             hSpacing, vSpacing);
}
