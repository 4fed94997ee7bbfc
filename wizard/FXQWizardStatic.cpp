/*
 * Builds the widget for a static text or picture: a wrapping label with the entry's label options,
 * wrapped for the page width until it is laid out, with a colour set only where it differs from
 * DEFAULT_COLOR. Target and selector go unused.
 */
#include "wizard/FXQWizardStatic.h"
#include "wizard/FXQScale.h"

#include "wizard/FXQWrapLabel.h"

using namespace FX;

FXQWizardStatic::FXQWizardStatic(const FXString& text, FXIcon* picture, FXuint labelOptions,
                                 FXColor textClr, FXColor backClr)
    : FXQWizardControl(-1, FXString::null, FXString::null, labelOptions, nullptr), shownText(text),
      icon(picture), textColor(textClr), backColor(backClr) {}

FXWindow* FXQWizardStatic::createControl(FXComposite* parent, FXObject*, FXSelector) {
  // Two pixels of padding on every side, scaled to the desktop.
  const FXint pad = fxqScaled(parent->getApp(), 2);
  FXLabel* shown =
      new FXQWrapLabel(parent, shownText, icon, controlOptions,
                       fxqScaled(parent->getApp(), FXQWrapLabel::PAGE_WIDTH), pad, pad, pad, pad);
  if (textColor != DEFAULT_COLOR)
    shown->setTextColor(textColor);
  if (backColor != DEFAULT_COLOR)
    shown->setBackColor(backColor);
  widget = shown;
  return widget;
}
