// A radio button whose round mark grows with the desktop's scale; at scale
// 1 it is the toolkit's own, pixel for pixel. The arrow keys move the focus
// and the choice among the radio buttons beside it, as a radio group does.
#ifndef WIZARD_FXQRADIOBUTTON_H
#define WIZARD_FXQRADIOBUTTON_H

#include <fx.h>

class FXQRadioButton : public FX::FXRadioButton {
  FXDECLARE(FXQRadioButton)
protected:
  FXQRadioButton() {}

public:
  FXQRadioButton(FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target,
                 FX::FXSelector sel, FX::FXuint opts, FX::FXint pl, FX::FXint pr, FX::FXint pt,
                 FX::FXint pb);

  FX::FXint getDefaultWidth() override;
  FX::FXint getDefaultHeight() override;
  long onPaint(FX::FXObject*, FX::FXSelector, void*);
  long onKeyPress(FX::FXObject*, FX::FXSelector, void*);

private:
  // The toolkit draws its mark 13 pixels across.
  static const FX::FXint MARK = 13;
  FX::FXint markSize() const;
  FXQRadioButton* neighbour(bool forward) const;
  void choose();
};

#endif
