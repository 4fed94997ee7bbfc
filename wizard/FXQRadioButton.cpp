#include "wizard/FXQRadioButton.h"

#include "wizard/FXQScale.h"

#include <fxkeys.h>

using namespace FX;

FXDEFMAP(FXQRadioButton)
FXQRadioButtonMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXQRadioButton::onPaint),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQRadioButton::onKeyPress),
};

FXIMPLEMENT(FXQRadioButton, FXRadioButton, FXQRadioButtonMap, ARRAYNUMBER(FXQRadioButtonMap))

FXQRadioButton::FXQRadioButton(FXComposite* parent, const FXString& text, FXObject* target,
                               FXSelector sel, FXuint opts, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXRadioButton(parent, text, target, sel, opts, 0, 0, 0, 0, pl, pr, pt, pb) {}

FXint FXQRadioButton::markSize() const {
  return fxqScaled(getApp(), MARK);
}

// The mark lies beside the text, as the wizard's radio buttons have it.
FXint FXQRadioButton::getDefaultWidth() {
  return FXRadioButton::getDefaultWidth() + markSize() - MARK;
}

FXint FXQRadioButton::getDefaultHeight() {
  return FXMAX(FXRadioButton::getDefaultHeight(), markSize() + padtop + padbottom + (border << 1));
}

// At a scale the mark is drawn as rings of the toolkit's colours, a line as
// thick as the scale: shadow and border above left, highlight and base
// colour below right, inside the disk colour, the ball a third of the mark.
long FXQRadioButton::onPaint(FXObject* sender, FXSelector sel, void* ptr) {
  const FXint size = markSize();
  if (size == MARK)
    return FXRadioButton::onPaint(sender, sel, ptr);
  FXEvent* event = static_cast<FXEvent*>(ptr);
  FXDCWindow dc(this, event);
  dc.setForeground(backColor);
  dc.fillRectangle(event->rect.x, event->rect.y, event->rect.w, event->rect.h);
  FXint tw = 0, th = 0, tx, ty, ix, iy;
  if (!label.empty()) {
    tw = labelWidth(label);
    th = labelHeight(label);
  }
  just_x(tx, ix, tw, size);
  just_y(ty, iy, th, size);
  const FXint line = FXMAX(1, fxqScaled(getApp(), 1));
  const FXint upperLeft = 45 * 64, lowerRight = 225 * 64, half = 180 * 64;
  dc.setForeground(isEnabled() ? diskColor : baseColor);
  dc.fillArc(ix, iy, size, size, 0, 360 * 64);
  dc.setLineWidth(line);
  const FXint outer = line / 2, inner = line + line / 2;
  dc.setForeground(shadowColor);
  dc.drawArc(ix + outer, iy + outer, size - 2 * outer - 1, size - 2 * outer - 1, upperLeft, half);
  dc.setForeground(hiliteColor);
  dc.drawArc(ix + outer, iy + outer, size - 2 * outer - 1, size - 2 * outer - 1, lowerRight, half);
  dc.setForeground(borderColor);
  dc.drawArc(ix + inner, iy + inner, size - 2 * inner - 1, size - 2 * inner - 1, upperLeft, half);
  dc.setForeground(baseColor);
  dc.drawArc(ix + inner, iy + inner, size - 2 * inner - 1, size - 2 * inner - 1, lowerRight, half);
  dc.setLineWidth(0);
  if (check != FALSE) {
    const FXint ball = size / 3 + 1;
    dc.setForeground(isEnabled() ? radioColor : shadowColor);
    dc.fillArc(ix + (size - ball) / 2, iy + (size - ball) / 2, ball, ball, 0, 360 * 64);
  }
  if (!label.empty()) {
    dc.setFont(font);
    if (isEnabled()) {
      dc.setForeground(textColor);
      drawLabel(dc, label, hotoff, tx, ty, tw, th);
      if (hasFocus())
        dc.drawFocusRectangle(tx - 1, ty - 1, tw + 2, th + 2);
    } else {
      dc.setForeground(hiliteColor);
      drawLabel(dc, label, hotoff, tx + 1, ty + 1, tw, th);
      dc.setForeground(shadowColor);
      drawLabel(dc, label, hotoff, tx, ty, tw, th);
    }
  }
  drawFrame(dc, 0, 0, width, height);
  return 1;
}

// The next radio button of the same parent that can take the choice, the
// first one after the last; null when there is none but this one.
FXQRadioButton* FXQRadioButton::neighbour(bool forward) const {
  const FXWindow* at = this;
  for (;;) {
    at = forward ? at->getNext() : at->getPrev();
    if (!at)
      at = forward ? getParent()->getFirst() : getParent()->getLast();
    if (at == this)
      return nullptr;
    if (at->isMemberOf(FXMETACLASS(FXQRadioButton)) && at->shown() && at->isEnabled())
      return static_cast<FXQRadioButton*>(const_cast<FXWindow*>(at));
  }
}

// As a click does: checked, and the target told.
void FXQRadioButton::choose() {
  setFocus();
  if (getCheck())
    return;
  setCheck(TRUE);
  if (target)
    target->tryHandle(this, FXSEL(SEL_COMMAND, message), (void*)(FXuval)TRUE);
}

long FXQRadioButton::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
  const FXEvent* event = static_cast<const FXEvent*>(ptr);
  if (isEnabled() && !(event->state & (SHIFTMASK | CONTROLMASK | ALTMASK | METAMASK))) {
    bool forward;
    switch (event->code) {
    case KEY_Down:
    case KEY_KP_Down:
    case KEY_Right:
    case KEY_KP_Right:
      forward = true;
      break;
    case KEY_Up:
    case KEY_KP_Up:
    case KEY_Left:
    case KEY_KP_Left:
      forward = false;
      break;
    default:
      return FXRadioButton::onKeyPress(sender, sel, ptr);
    }
    FXQRadioButton* next = neighbour(forward);
    if (next) {
      next->choose();
      return 1;
    }
  }
  return FXRadioButton::onKeyPress(sender, sel, ptr);
}
