/*
 * Shows, in a read-only text box inside a group box, the second text of the control whose id the
 * bound integer holds. Each load looks that id up across the groups that follow choices.
 */
#include "wizard/FXQWizardDescription.h"
#include "wizard/FXQScale.h"

#include "wizard/FXQCatalogue.h"
#include "wizard/FXQDescriptionText.h"
#include "wizard/FXQWizardItem.h"

using namespace FX;

namespace {
const FXint TEXT_DESCRIPTION = 205; // "Beschreibung"
}

FXQWizardDescription::FXQWizardDescription(FXQWizardItem* first, FXint* ptr, FXuint groupBoxOptions)
    : FXQWizardControl(-1, FXString::null, FXString::null, groupBoxOptions, ptr), choices(first) {}

FXWindow* FXQWizardDescription::createControl(FXComposite* parent, FXObject* target,
                                              FXSelector sel) {
  const auto px = [parent](FXint pixels) { return fxqScaled(parent->getApp(), pixels); };
  FXGroupBox* box = new FXGroupBox(parent, fxqCatalogueText(TEXT_DESCRIPTION), controlOptions, 0, 0,
                                   0, 0, px(4), 0, 0, 0, px(4), px(4));
  FXQDescriptionText* shown = new FXQDescriptionText(
      box, target, sel,
      TEXT_READONLY | TEXT_WORDWRAP | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y);
  // The text area takes the application's base colour instead of its own background.
  shown->setBackColor(parent->getApp()->getBaseColor());
  // Every non-empty second text of every group is passed to addSizingText when the box is made,
  // before any of them is shown.
  for (FXQWizardItem* group = choices; group; group = group->getNext())
    for (FXQWizardControl* control = group->getFirst(); control; control = control->getNext())
      if (!control->getText().empty())
        shown->addSizingText(control->getText());
  widget = shown;
  return widget;
}

void FXQWizardDescription::load() {
  // Does nothing until the widget exists and a variable is bound; the variable is read as an
  // FXint.
  if (!widget || !variable)
    return;
  const FXint chosen = *static_cast<FXint*>(variable);
  for (FXQWizardItem* group = choices; group; group = group->getNext()) {
    // The first group whose findChild returns a control for the chosen id supplies the text; if no
    // group does, the box keeps the text it had.
    if (FXQWizardControl* control = group->findChild(chosen)) {
      static_cast<FXText*>(widget)->setText(control->getText());
      return;
    }
  }
}
