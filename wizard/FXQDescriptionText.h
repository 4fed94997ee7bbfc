// The read-only text of a description box. It takes the keyboard focus only
// while it can be scrolled, so that tabbing passes over a short description.
// Once it knows its width it asks for the height that shows the longest of
// the texts it may be given without scrolling.
#ifndef WIZARD_FXQDESCRIPTIONTEXT_H
#define WIZARD_FXQDESCRIPTIONTEXT_H

#include <fx.h>

#include <vector>

class FXQDescriptionText : public FX::FXText {
  FXDECLARE(FXQDescriptionText)
protected:
  std::vector<FX::FXString> sizingTexts; // every text the box may show

protected:
  FXQDescriptionText() {}

private:
  FXQDescriptionText(const FXQDescriptionText&);
  FXQDescriptionText& operator=(const FXQDescriptionText&);

public:
  FXQDescriptionText(FX::FXComposite* p, FX::FXObject* tgt, FX::FXSelector sel, FX::FXuint opts);

  bool canFocus() const override;
  FX::FXint getDefaultHeight() override;

  void addSizingText(const FX::FXString& text) { sizingTexts.push_back(text); }
};

#endif
