/*
 * Keeps a group's controls in a singly linked list from first to last, which the group owns and
 * deletes when it is destroyed. Group-wide steps such as entering, enabling, forgetting and
 * refreshing walk the whole list, while apply calls go only to the control whose id matches.
 */
#include "wizard/FXQWizardItem.h"
#include "wizard/FXQScale.h"

#include "wizard/FXQWizardControl.h"
#include "wizard/FXQWrapLabel.h"

using namespace FX;

FXQWizardItem::FXQWizardItem(FXQWizardItem* previous, FXint* ptr, const FXString& text)
    : variable(ptr), caption(text) {
  // Sets only previous->next, so building a group behind one that already had a successor replaces
  // that link.
  if (previous)
    previous->next = this;
}

FXQWizardItem::~FXQWizardItem() {
  while (first) {
    FXQWizardControl* control = first;
    // Reads the link before the delete, because the control's memory goes with it.
    first = control->next;
    delete control;
  }
}

void FXQWizardItem::append(FXQWizardControl* control) {
  // Clears the link so that a control taken from another list brings none of its old tail along.
  control->next = nullptr;
  if (last)
    last->next = control;
  else
    first = control;
  last = control;
}

FXQWizardControl* FXQWizardItem::findChild(FXint id) const {
  for (FXQWizardControl* control = first; control; control = control->next) {
    // Returns the first match, so apply never reaches a later control that has a duplicate id.
    if (control->id == id)
      return control;
  }
  return nullptr;
}

void FXQWizardItem::setSpacing(FXint v, FXint h) {
  vSpacing = v;
  hSpacing = h;
}

void FXQWizardItem::createCaption(FXComposite* parent) {
  // An empty caption adds no label to parent.
  if (caption.empty())
    return;
  new FXQWrapLabel(parent, caption, nullptr,
                   JUSTIFY_LEFT | JUSTIFY_TOP | LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_SIDE_BOTTOM,
                   fxqScaled(parent->getApp(), FXQWrapLabel::PAGE_WIDTH),
                   fxqScaled(parent->getApp(), 2), fxqScaled(parent->getApp(), 2),
                   fxqScaled(parent->getApp(), 2), fxqScaled(parent->getApp(), 2));
}

void FXQWizardItem::frameCreated(FXComposite*) {}

void FXQWizardItem::enterItems() {
  for (FXQWizardControl* control = first; control; control = control->next) {
    // Each control is reset and then loaded before the next control is touched.
    control->reset();
    control->load();
  }
}

// The frame goes with the widgets, so that enable and disable on a group
// whose page was left reach nothing.
void FXQWizardItem::forgetWidgets() {
  frame = nullptr;
  for (FXQWizardControl* control = first; control; control = control->next)
    control->forgetWidget();
}

void FXQWizardItem::enable() {
  if (frame)
    frame->enable();
  for (FXQWizardControl* control = first; control; control = control->next)
    control->enable();
}

void FXQWizardItem::disable() {
  if (frame)
    frame->disable();
  for (FXQWizardControl* control = first; control; control = control->next)
    control->disable();
}

bool FXQWizardItem::apply(FXint controlId, void* ptr) {
  FXQWizardControl* control = findChild(controlId);
  return control && control->apply(ptr);
}

bool FXQWizardItem::applyReserved(FXint controlId, void* ptr) {
  // The three variants all route to apply by default, so a subclass can tell reserved, selected
  // and deselected calls apart by overriding them.
  return apply(controlId, ptr);
}

bool FXQWizardItem::applySelected(FXint controlId, void* ptr) {
  return apply(controlId, ptr);
}

bool FXQWizardItem::applyDeselected(FXint controlId, void* ptr) {
  return apply(controlId, ptr);
}

void FXQWizardItem::refresh() {
  for (FXQWizardControl* control = first; control; control = control->next)
    control->load();
}
