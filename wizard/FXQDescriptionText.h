// The read-only text of a description box. It takes the keyboard focus only
// while it can be scrolled, so that tabbing passes over a short description.
#ifndef WIZARD_FXQDESCRIPTIONTEXT_H
#define WIZARD_FXQDESCRIPTIONTEXT_H

#include <fx.h>

class FXQDescriptionText : public FX::FXText {
  FXDECLARE(FXQDescriptionText)
protected:
  FXQDescriptionText() {}

private:
  FXQDescriptionText(const FXQDescriptionText&);
  FXQDescriptionText& operator=(const FXQDescriptionText&);

public:
  FXQDescriptionText(FX::FXComposite* p, FX::FXObject* tgt, FX::FXSelector sel, FX::FXuint opts);

  bool canFocus() const override;
};

#endif
