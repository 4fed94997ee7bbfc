// One choice of a choice group: a radio button that stands for its id. All
// radio buttons of a group share the variable, which holds the chosen id.
#ifndef WIZARD_FXQWIZARDRADIO_H
#define WIZARD_FXQWIZARDRADIO_H

#include "wizard/FXQWizardIntControl.h"

class FXQWizardRadio : public FXQWizardIntControl {
public:
  // label is the button's text, description the text a description box shows.
  FXQWizardRadio(FX::FXint id, const FX::FXString& label, const FX::FXString& description,
                 FX::FXuint radioOptions, FX::FXint* variable);

  // The button goes straight into the group.
  FX::FXComposite* createLabel(FX::FXComposite* parent) override;
  FX::FXWindow* createControl(FX::FXComposite* parent, FX::FXObject* target,
                              FX::FXSelector sel) override;
  // A checked button stores its id.
  bool apply(void* ptr) override;
  // The button is checked exactly when the variable holds its id.
  void load() override;
};

#endif
