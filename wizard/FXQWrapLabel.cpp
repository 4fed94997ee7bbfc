#include "wizard/FXQWrapLabel.h"

using namespace FX;

namespace {

// Bytes of the first character at pos of UTF-8 text.
FXint characterEnd(const FXString& text, FXint pos) {
  FXint end = pos + 1;
  while (end < text.length() && (static_cast<FXuchar>(text[end]) & 0xC0) == 0x80)
    ++end;
  return end;
}

// The longest start of word that fits room; at least one character, so
// that breaking always makes progress.
FXint fittingStart(const FXString& word, FXFont* font, FXint room) {
  FXint fits = characterEnd(word, 0);
  for (FXint end = fits; end < word.length(); end = characterEnd(word, end)) {
    const FXint next = characterEnd(word, end);
    if (font->getTextWidth(word.text(), static_cast<FXuint>(next)) > room)
      break;
    fits = next;
  }
  return fits;
}

FXString wrapLine(const FXString& line, FXFont* font, FXint room) {
  FXString result;
  FXString current;
  bool first = true;
  for (FXint pos = 0; pos <= line.length();) {
    FXint end = line.find(' ', pos);
    if (end < 0)
      end = line.length();
    const FXString word = line.mid(pos, end - pos);
    const FXString candidate = first ? word : current + " " + word;
    if (!first && font->getTextWidth(candidate) > room) {
      result += current + "\n";
      current = word;
    } else {
      current = candidate;
    }
    // A token without spaces wider than a line (a file path) is broken
    // between characters, so that it cannot widen the label.
    while (room > 0 && font->getTextWidth(current) > room) {
      const FXint cut = fittingStart(current, font, room);
      if (cut >= current.length())
        break;
      result += current.left(cut) + "\n";
      current = current.mid(cut, current.length() - cut);
    }
    first = false;
    pos = end + 1;
  }
  return result + current;
}

FXString literal(const FXString& text) {
  FXString escaped = text;
  return escaped.substitute("&", "&&");
}

} // namespace

FXString fxqWrapText(const FXString& text, FXFont* font, FXint room) {
  FXString wrapped;
  for (FXint start = 0; start <= text.length();) {
    FXint end = text.find('\n', start);
    if (end < 0)
      end = text.length();
    wrapped += wrapLine(text.mid(start, end - start), font, room);
    if (end < text.length())
      wrapped += "\n";
    start = end + 1;
  }
  return wrapped;
}

FXDEFMAP(FXQWrapLabel)
FXQWrapLabelMap[] = {
    FXMAPFUNC(SEL_CHORE, FXQWrapLabel::ID_RELAYOUT, FXQWrapLabel::onRelayout),
};

FXIMPLEMENT(FXQWrapLabel, FXLabel, FXQWrapLabelMap, ARRAYNUMBER(FXQWrapLabelMap))

FXQWrapLabel::FXQWrapLabel(FXComposite* p, const FXString& text, FXIcon* ic, FXuint opts,
                           FXint initialWidth, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXLabel(p, FXString::null, ic, opts, 0, 0, 0, 0, pl, pr, pt, pb), fullText(text),
      wrapWidth(0) {
  setText(literal(text));
  if (initialWidth > 0)
    wrapTo(initialWidth);
}

void FXQWrapLabel::setWrapText(const FXString& text) {
  fullText = text;
  setText(literal(text));
  if (wrapWidth > 0)
    wrapTo(wrapWidth);
}

// Room for the text is the width less what FXLabel adds around it.
void FXQWrapLabel::wrapTo(FXint w) {
  if (!font->id())
    return;
  wrapWidth = w;
  const FXint room = w - (FXLabel::getDefaultWidth() - labelWidth(label));
  setText(literal(fxqWrapText(fullText, font, room)));
}

// A new height cannot be asked for while the parents are laying out: they
// clear the marks when they finish. It is asked for right after.
void FXQWrapLabel::layout() {
  if (width != wrapWidth) {
    const FXint before = getDefaultHeight();
    wrapTo(width);
    if (getDefaultHeight() != before)
      getApp()->addChore(this, ID_RELAYOUT);
  }
  FXLabel::layout();
}

long FXQWrapLabel::onRelayout(FXObject*, FXSelector, void*) {
  recalc();
  return 1;
}

FXQWrapLabel::~FXQWrapLabel() {
  getApp()->removeChore(this, ID_RELAYOUT);
}
