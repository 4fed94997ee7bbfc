/*
 * Moves an integer between a control's variable and its widget with FOX's ID_GETINTVALUE and
 * ID_SETINTVALUE messages: load writes the variable into the widget, and apply reads the widget
 * back into the variable.
 */
#include "wizard/FXQWizardIntControl.h"

using namespace FX;

FXQWizardIntControl::FXQWizardIntControl(FXint controlId, const FXString& labelText,
                                         const FXString& secondText, FXuint opts, FXint* ptr)
    : FXQWizardControl(controlId, labelText, secondText, opts, ptr) {}

bool FXQWizardIntControl::apply(void*) {
  FXint value = 0;
  if (widget)
    widget->handle(nullptr, FXSEL(SEL_COMMAND, FXWindow::ID_GETINTVALUE), &value);
  FXint* target = intVariable();
  // Answers true only when the stored value really changed.
  if (!target || *target == value)
    return false;
  *target = value;
  return true;
}

void FXQWizardIntControl::load() {
  if (!widget || !intVariable())
    return;
  FXint value = *intVariable();
  widget->handle(nullptr, FXSEL(SEL_COMMAND, FXWindow::ID_SETINTVALUE), &value);
}
