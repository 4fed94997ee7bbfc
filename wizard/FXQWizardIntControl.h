// A control whose value is an integer, exchanged through FOX's value messages.
#ifndef WIZARD_FXQWIZARDINTCONTROL_H
#define WIZARD_FXQWIZARDINTCONTROL_H

#include "wizard/FXQWizardControl.h"

class FXQWizardIntControl : public FXQWizardControl {
public:
  FXQWizardIntControl(FX::FXint id, const FX::FXString& label, const FX::FXString& text,
                      FX::FXuint controlOptions, FX::FXint* variable);

  bool apply(void* ptr) override;
  void load() override;

protected:
  FX::FXint* intVariable() const { return static_cast<FX::FXint*>(variable); }
};

#endif
