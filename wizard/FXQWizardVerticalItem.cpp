/*
 * Lays out an item group's controls in a vertical frame that fills its parent. Padding and spacing
 * come from the base item's fields and are scaled to the desktop when the frame is made.
 */
#include "wizard/FXQWizardVerticalItem.h"

#include "wizard/FXQScale.h"

using namespace FX;

FXQWizardVerticalItem::FXQWizardVerticalItem(FXQWizardItem* previous, FXint* ptr,
                                             const FXString& text)
    : FXQWizardItem(previous, ptr, text) {
  frameOptions =
      LAYOUT_SIDE_RIGHT | LAYOUT_CENTER_X | LAYOUT_CENTER_Y | LAYOUT_FILL_X | LAYOUT_FILL_Y;
}

FXComposite* FXQWizardVerticalItem::createFrame(FXComposite* parent) {
  const auto px = [parent](FXint pixels) { return fxqScaled(parent->getApp(), pixels); };
  return new FXVerticalFrame(parent, frameOptions, 0, 0, 0, 0, px(padLeft), px(padRight),
                             px(padTop), px(padBottom), px(hSpacing), px(vSpacing));
}
