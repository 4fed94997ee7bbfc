#include "wizard/FXQDescriptionText.h"

#include "wizard/FXQWrapLabel.h"

using namespace FX;

FXIMPLEMENT(FXQDescriptionText, FXText, nullptr, 0)

FXQDescriptionText::FXQDescriptionText(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts)
    : FXText(p, tgt, sel, opts) {}

bool FXQDescriptionText::canFocus() const {
  return verticalScrollBar()->shown() || horizontalScrollBar()->shown();
}

// Wrapped as if the scroll bar took its room, which never gives fewer lines
// than the text shows without it.
FXint FXQDescriptionText::getDefaultHeight() {
  const FXint fallback = FXText::getDefaultHeight();
  const FXint room = width - marginleft - marginright - verticalScrollBar()->getDefaultWidth();
  if (width <= 0 || room <= 0 || !font->id())
    return fallback;
  FXint lines = 0;
  for (const FXString& text : sizingTexts)
    lines = FXMAX(lines, fxqWrapText(text, font, room).contains('\n') + 1);
  return FXMAX(fallback, margintop + marginbottom + lines * font->getFontHeight());
}
