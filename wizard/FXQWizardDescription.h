// A description box: shows the second text of the choice whose id the
// variable holds, so that it follows the user's choice.
#ifndef WIZARD_FXQWIZARDDESCRIPTION_H
#define WIZARD_FXQWIZARDDESCRIPTION_H

#include "wizard/FXQWizardControl.h"

class FXQWizardItem;

class FXQWizardDescription : public FXQWizardControl {
protected:
  FXQWizardItem* choices; // first group searched for the chosen control

public:
  FXQWizardDescription(FXQWizardItem* choices, FX::FXint* variable, FX::FXuint groupBoxOptions);

  FX::FXWindow* createControl(FX::FXComposite* parent, FX::FXObject* target,
                              FX::FXSelector sel) override;
  void load() override;
};

#endif
