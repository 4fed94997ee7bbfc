// A label whose text breaks into lines at word boundaries to fit the width it
// is laid out with. FOX 1.6 labels only break at line feeds, while wizard
// pages and message boxes carry paragraphs of catalogue text. The text is
// shown literally: '&' marks no hot key.
#ifndef WIZARD_FXQWRAPLABEL_H
#define WIZARD_FXQWRAPLABEL_H

#include <fx.h>

class FXQWrapLabel : public FX::FXLabel {
  FXDECLARE(FXQWrapLabel)
protected:
  FX::FXString fullText; // the text before wrapping
  FX::FXint wrapWidth;   // label width the text is wrapped for; 0: not wrapped

protected:
  FXQWrapLabel() {}

private:
  FXQWrapLabel(const FXQWrapLabel&);
  FXQWrapLabel& operator=(const FXQWrapLabel&);
  void wrapTo(FX::FXint w);

public:
  long onRelayout(FX::FXObject*, FX::FXSelector, void*);

public:
  enum { ID_RELAYOUT = FX::FXLabel::ID_LAST, ID_LAST };

  // A width every wizard page has room for; page texts are wrapped for it
  // until they are laid out.
  static constexpr FX::FXint PAGE_WIDTH = 200;

  // initialWidth: the label width the text is wrapped for until the label is
  // laid out, so that a long text does not ask for a wide window; 0 keeps
  // the lines as they are until then.
  FXQWrapLabel(FX::FXComposite* p, const FX::FXString& text, FX::FXIcon* ic, FX::FXuint opts,
               FX::FXint initialWidth, FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb);

  void setWrapText(const FX::FXString& text);
  const FX::FXString& getWrapText() const { return fullText; }

  void layout() override;

  ~FXQWrapLabel() override;
};

// Lines of text broken at spaces so that each fits room pixels in font; a word
// wider than room is broken between its characters. Line feeds are kept.
FX::FXString fxqWrapText(const FX::FXString& text, FX::FXFont* font, FX::FXint room);

#endif
