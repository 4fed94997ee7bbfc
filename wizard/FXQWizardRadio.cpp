/*
 * A radio choice whose shared integer variable holds the id of the chosen option. apply stores
 * this control's id when its button is checked, and load checks or unchecks the button by
 * comparing the variable with that id.
 */
#include "wizard/FXQWizardRadio.h"
#include "wizard/FXQRadioButton.h"
#include "wizard/FXQScale.h"

using namespace FX;

FXQWizardRadio::FXQWizardRadio(FXint controlId, const FXString& labelText,
                               const FXString& description, FXuint radioOptions, FXint* ptr)
    : FXQWizardIntControl(controlId, labelText, description, radioOptions, ptr) {}

FXComposite* FXQWizardRadio::createLabel(FXComposite* parent) {
  // Adds no separate label widget; the caption goes on the radio button itself, so the button is
  // placed directly in parent.
  return parent;
}

FXWindow* FXQWizardRadio::createControl(FXComposite* parent, FXObject* target, FXSelector sel) {
  const FXint pad = fxqScaled(parent->getApp(), 2);
  widget = new FXQRadioButton(parent, label, target, sel, controlOptions, pad, pad, pad, pad);
  return widget;
}

bool FXQWizardRadio::apply(void*) {
  FXint state = 0;
  if (widget)
    widget->handle(nullptr, FXSEL(SEL_COMMAND, FXWindow::ID_GETINTVALUE), &state);
  FXint* target = intVariable();
  // An unchecked button never writes, so clearing the old choice is left to the sibling that
  // becomes checked. Example: with the variable at 3, this id 5 and the button checked, the
  // variable becomes 5 and apply returns true.
  if (state == 0 || !target || *target == id)
    return false;
  *target = id;
  return true;
}

void FXQWizardRadio::load() {
  if (!widget || !intVariable())
    return;
  const FXSelector command = *intVariable() == id ? FXWindow::ID_CHECK : FXWindow::ID_UNCHECK;
  widget->handle(nullptr, FXSEL(SEL_COMMAND, command), nullptr);
}
