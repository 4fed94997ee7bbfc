/*
 * Lays out a group of choices in a vertical frame indented by its pads. Once its controls exist,
 * it replaces that frame's vertical spacing so that a fixed scaled height is shared among the gaps
 * around the choices.
 */
#include "wizard/FXQWizardChooseItem.h"
#include "wizard/FXQScale.h"

#include "wizard/FXQWizardControl.h"

using namespace FX;

namespace {
const FXint CHOICES_HEIGHT = 45; // spread over the gaps between the choices
}

FXQWizardChooseItem::FXQWizardChooseItem(FXQWizardItem* previous, FXint* ptr, const FXString& text)
    : FXQWizardItem(previous, ptr, text) {
  padLeft = 30;
  padRight = 20;
  padTop = 10;
  padBottom = 10;
  vSpacing = 10;
  hSpacing = 4;
  frameOptions = PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X | LAYOUT_SIDE_BOTTOM;
}

FXComposite* FXQWizardChooseItem::createFrame(FXComposite* parent) {
  const auto px = [parent](FXint pixels) { return fxqScaled(parent->getApp(), pixels); };
  return new FXVerticalFrame(parent, frameOptions, 0, 0, 0, 0, px(padLeft), px(padRight),
                             px(padTop), px(padBottom), px(hSpacing), px(vSpacing));
}

void FXQWizardChooseItem::frameCreated(FXComposite* groupFrame) {
  // The spacing is left as created when the frame is not a packer, or when a spacing of 0 asks for
  // no room between the choices.
  if (!groupFrame->isMemberOf(FXMETACLASS(FXPacker)) || vSpacing == 0)
    return;
  FXint count = 0;
  for (FXQWizardControl* control = first; control; control = control->getNext())
    ++count;
  // With a scaled height of 45 and 3 controls, integer division gives a spacing of 45 / 4 = 11;
  // with no controls the whole height goes to one gap.
  static_cast<FXPacker*>(groupFrame)
      ->setVSpacing(fxqScaled(groupFrame->getApp(), CHOICES_HEIGHT) / (count + 1));
}
