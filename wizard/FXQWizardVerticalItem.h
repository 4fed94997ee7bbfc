// An item group whose controls stand one below the other.
#ifndef WIZARD_FXQWIZARDVERTICALITEM_H
#define WIZARD_FXQWIZARDVERTICALITEM_H

#include "wizard/FXQWizardItem.h"

class FXQWizardVerticalItem : public FXQWizardItem {
public:
  FXQWizardVerticalItem(FXQWizardItem* previous, FX::FXint* variable, const FX::FXString& caption);

  FX::FXComposite* createFrame(FX::FXComposite* parent) override;
};

#endif
