// A static text or picture on a wizard page; it has no value.
#ifndef WIZARD_FXQWIZARDSTATIC_H
#define WIZARD_FXQWIZARDSTATIC_H

#include "wizard/FXQWizardControl.h"

class FXQWizardStatic : public FXQWizardControl {
protected:
  FX::FXString shownText;
  FX::FXIcon* icon; // not owned
  FX::FXColor textColor;
  FX::FXColor backColor;

public:
  // A colour with this value keeps the label's default.
  static constexpr FX::FXColor DEFAULT_COLOR = 0x0effffff;

  FXQWizardStatic(const FX::FXString& text, FX::FXIcon* icon, FX::FXuint labelOptions,
                  FX::FXColor textColor = DEFAULT_COLOR, FX::FXColor backColor = DEFAULT_COLOR);

  FX::FXWindow* createControl(FX::FXComposite* parent, FX::FXObject* target,
                              FX::FXSelector sel) override;
};

#endif
