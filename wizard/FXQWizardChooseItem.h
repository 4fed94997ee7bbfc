// An item group of choices: indented, with room between the choices.
#ifndef WIZARD_FXQWIZARDCHOOSEITEM_H
#define WIZARD_FXQWIZARDCHOOSEITEM_H

#include "wizard/FXQWizardItem.h"

class FXQWizardChooseItem : public FXQWizardItem {
public:
  FXQWizardChooseItem(FXQWizardItem* previous, FX::FXint* variable, const FX::FXString& caption);

  FX::FXComposite* createFrame(FX::FXComposite* parent) override;
  // Spreads the choices over a fixed height unless the spacing was set to 0.
  void frameCreated(FX::FXComposite* groupFrame) override;
};

#endif
