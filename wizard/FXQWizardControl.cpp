/*
 * Base of every control: it holds the label, second text, options, bound variable and widget, and
 * offers an optional label row to put the widget in. Making and reading the widget is left to
 * subclasses.
 */
#include "wizard/FXQWizardControl.h"
#include "wizard/FXQScale.h"

using namespace FX;

FXQWizardControl::FXQWizardControl(FXint controlId, const FXString& labelText,
                                   const FXString& secondText, FXuint opts, void* ptr)
    : id(controlId), label(labelText), text(secondText), widget(nullptr), controlOptions(opts),
      variable(ptr), rowOptions(PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X | LAYOUT_CENTER_X),
      next(nullptr) {}

FXQWizardControl::~FXQWizardControl() {}

FXComposite* FXQWizardControl::createLabel(FXComposite* parent) {
  // Without a label the control goes straight into the group's frame; otherwise it goes into a row
  // whose first child is the label.
  if (label.empty())
    return parent;
  const auto px = [parent](FXint pixels) { return fxqScaled(parent->getApp(), pixels); };
  FXHorizontalFrame* row =
      new FXHorizontalFrame(parent, rowOptions, 0, 0, 0, 0, 0, 0, 0, 0, px(4), px(4));
  new FXLabel(row, label, nullptr, JUSTIFY_LEFT, 0, 0, 0, 0, px(2), px(2), px(2), px(2));
  return row;
}

void FXQWizardControl::release() {}

// By default no value is taken, so the choose page stops after telling the dialog of the change.
bool FXQWizardControl::apply(void*) {
  return false;
}

void FXQWizardControl::load() {}

void FXQWizardControl::reset() {
  load();
}

// Both check for a widget, which is null while the page is not shown, and switch it only when its
// state differs.
void FXQWizardControl::enable() {
  if (widget && !widget->isEnabled())
    widget->enable();
}

void FXQWizardControl::disable() {
  if (widget && widget->isEnabled())
    widget->disable();
}
