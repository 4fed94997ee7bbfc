/*
 * Builds a page from a linked list of item groups and routes each control's messages through one
 * range of selector ids. Every selector packs its control id and its group's position, so the
 * range handlers get the group back with groupAt and the control with controlId. prepareControls
 * must succeed before any widget is made, because building uses the ids it assigns. On user input
 * the group applies the value, the dialog hears of it through the page's message, and all groups
 * are refreshed.
 */
#include "wizard/FXQWizardChoosePage.h"
#include "wizard/FXQScale.h"

#include "wizard/FXQWizardControl.h"
#include "wizard/FXQWizardItem.h"

using namespace FX;

// clang-format off
FXDEFMAP(FXQWizardChoosePage) FXQWizardChoosePageMap[] = {
  FXMAPFUNC(SEL_CHANGED, 0, FXQWizardChoosePage::onChgReload),
  FXMAPFUNCS(SEL_COMMAND, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST, FXQWizardChoosePage::onCmdItem),
  FXMAPFUNCS(SEL_CHANGED, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST, FXQWizardChoosePage::onCmdItem),
  FXMAPFUNCS(SEL_UPDATE, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST, FXQWizardChoosePage::onUpdItem),
  FXMAPFUNCS(SEL_SELECTED, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST, FXQWizardChoosePage::onSelItem),
  FXMAPFUNCS(SEL_DESELECTED, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST, FXQWizardChoosePage::onDeselItem),
};
// clang-format on

FXIMPLEMENT(FXQWizardChoosePage, FXQWizardPage, FXQWizardChoosePageMap,
            ARRAYNUMBER(FXQWizardChoosePageMap))

namespace {
const FXint FIELD_MASK = 0xff; // control id and group position take 8 bits each

// The low 8 bits of the offset from ID_CONTROL_FIRST: selector 10770 has offset 770, and 770
// masked to 8 bits gives position 2.
FXint groupPosition(FXSelector sel) {
  return (FXSELID(sel) - FXQWizardChoosePage::ID_CONTROL_FIRST) & FIELD_MASK;
}

// The next 8 bits: offset 770 shifted right by 8 gives control id 3.
FXint controlId(FXSelector sel) {
  return ((FXSELID(sel) - FXQWizardChoosePage::ID_CONTROL_FIRST) >> 8) & FIELD_MASK;
}
} // namespace

// Id 3 at position 2 gives 10000 + (3 << 8 | 2) = 10770. The range spans only 10000 ids, so an id
// of 40 or more yields 0 even though it fits in 8 bits, and 0 makes prepareControls refuse the
// page.
FXSelector FXQWizardChoosePage::controlSelector(FXint id, FXint position) {
  if (id < 0 || id > FIELD_MASK || position < 0 || position > FIELD_MASK)
    return 0;
  const FXint sel = ID_CONTROL_FIRST + (id << 8 | position);
  return sel <= ID_CONTROL_LAST ? sel : 0;
}

// Gives every control its variable and its id, and refuses the page when an
// id cannot be told apart in the selector: wrapping would route a control's
// messages to another control.
bool FXQWizardChoosePage::prepareControls() {
  FXint position = 0;
  // position counts every item, nest markers included, just as initPage counts them, so the
  // position encoded here matches the index buildGroup stores.
  for (FXQWizardItem* group = items; group; group = group->getNext(), ++position) {
    if (group->getKind() != WIZITEM_NORMAL)
      continue;
    // Automatic ids continue above the largest id in the group: ids 2, -1, -1 become 2, 3, 4, and
    // a group of only -1 ids gets 1, 2, 3.
    FXint maxId = 0;
    for (FXQWizardControl* control = group->getFirst(); control; control = control->getNext()) {
      maxId = FXMAX(maxId, control->getId());
      if (!control->getVariable())
        control->setVariable(group->getVariable());
    }
    for (FXQWizardControl* control = group->getFirst(); control; control = control->getNext()) {
      if (control->getId() == -1)
        control->setId(++maxId);
      if (!controlSelector(control->getId(), position)) {
        fxwarning("FXQWizardChoosePage: control id %d in group %d of page %d does not fit "
                  "its selector id; the page is not built.\n",
                  control->getId(), position, pageId);
        return false;
      }
    }
  }
  return true;
}

bool FXQWizardChoosePage::initPage(const FXQWizardPageParams* params) {
  if (!FXQWizardPage::initPage(params) || !prepareControls())
    return false;
  // onLeave reads this to decide whether the groups drop their widgets.
  keepWidgets = (params->flags & WIZPAGE_KEEP) != 0;
  FXComposite* top;
  const auto px = [this](FXint pixels) { return fxqScaled(container->getApp(), pixels); };
  if (params->flags & WIZPAGE_VERTICAL)
    top = new FXVerticalFrame(container, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, px(5), px(5), 0,
                              0, px(4), px(4));
  else
    top = new FXMatrix(container, 1, MATRIX_BY_COLUMNS | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                       px(10), px(10), px(4), px(4), px(4), px(4));
  FXComposite* parent = top;
  FXint position = 0;
  // A group goes into the current parent. Any other item except an end marker opens a frame inside
  // the current parent that takes the following groups, and one end marker returns straight to the
  // top frame, however many frames were opened.
  for (FXQWizardItem* group = items; group; group = group->getNext(), ++position) {
    if (group->getKind() == WIZITEM_NORMAL)
      buildGroup(group, parent, position);
    else if (group->getKind() == WIZITEM_END_NEST)
      parent = top;
    else
      parent = group->createFrame(parent);
  }
  return true;
}

void FXQWizardChoosePage::buildGroup(FXQWizardItem* group, FXComposite* parent, FXint position) {
  group->createCaption(parent);
  // groupAt matches a selector's position against this index.
  group->setIndex(position);
  FXComposite* frame = group->createFrame(parent);
  group->setFrame(frame);
  for (FXQWizardControl* control = group->getFirst(); control; control = control->getNext()) {
    FXComposite* where = control->createLabel(frame);
    // The page is the target, and the selector carries this control's id and this group's
    // position.
    control->createControl(where, this, controlSelector(control->getId(), position));
  }
  // Runs after all controls exist, so a group can shape its frame by how many controls it holds.
  group->frameCreated(frame);
}

FXQWizardItem* FXQWizardChoosePage::groupAt(FXint position) const {
  for (FXQWizardItem* group = items; group; group = group->getNext()) {
    if (group->getIndex() == position)
      return group;
  }
  return nullptr;
}

void FXQWizardChoosePage::refreshGroups() {
  for (FXQWizardItem* group = items; group; group = group->getNext())
    group->refresh();
}

void FXQWizardChoosePage::releasePage() {
  // Every control of every item is released, not only those of normal groups.
  for (FXQWizardItem* group = items; group; group = group->getNext()) {
    for (FXQWizardControl* control = group->getFirst(); control; control = control->getNext())
      control->release();
  }
}

void FXQWizardChoosePage::onEnter() {
  for (FXQWizardItem* group = items; group; group = group->getNext()) {
    group->enterItems();
    group->refresh();
  }
}

// A kept page keeps its widgets, so its controls stay connected to them.
void FXQWizardChoosePage::onLeave() {
  if (keepWidgets)
    return;
  // When the page is not kept, the dialog deletes its container after leaving, so the groups drop
  // their widget pointers first.
  for (FXQWizardItem* group = items; group; group = group->getNext())
    group->forgetWidgets();
}

void FXQWizardChoosePage::setItems(FXQWizardItem* first) {
  items = first;
}

// A SEL_CHANGED with id 0 reloads the page: each group re-reads its items and refreshes, as on
// entering.
long FXQWizardChoosePage::onChgReload(FXObject*, FXSelector, void*) {
  onEnter();
  return 1;
}

// Both SEL_COMMAND and SEL_CHANGED from controls arrive here. The dialog hears SEL_CHANGED before
// the value is applied, and nothing more happens when apply reports no change. A dialog that
// leaves the SEL_COMMAND unhandled makes this return 0 without a refresh.
long FXQWizardChoosePage::onCmdItem(FXObject* sender, FXSelector sel, void* ptr) {
  FXQWizardItem* group = groupAt(groupPosition(sel));
  if (!group)
    return 1;
  if (dialog)
    dialog->handle(sender, FXSEL(SEL_CHANGED, message), group);
  if (!group->apply(controlId(sel), ptr))
    return 1;
  if (dialog && !dialog->handle(sender, FXSEL(SEL_COMMAND, message), group))
    return 0;
  refreshGroups();
  return 1;
}

long FXQWizardChoosePage::onSelItem(FXObject* sender, FXSelector sel, void* ptr) {
  return onSelection(sender, sel, ptr);
}

long FXQWizardChoosePage::onDeselItem(FXObject* sender, FXSelector sel, void* ptr) {
  return onSelection(sender, sel, ptr);
}

// Like onCmdItem, but the dialog's answer to the selection cannot stop the refresh.
long FXQWizardChoosePage::onSelection(FXObject* sender, FXSelector sel, void* ptr) {
  FXQWizardItem* group = groupAt(groupPosition(sel));
  if (!group)
    return 1;
  if (dialog)
    dialog->handle(sender, FXSEL(SEL_CHANGED, message), group);
  const FXint id = controlId(sel);
  // The message type picks which apply runs, and that same type is forwarded to the dialog after a
  // change.
  const bool selected = FXSELTYPE(sel) == SEL_SELECTED;
  if (!(selected ? group->applySelected(id, ptr) : group->applyDeselected(id, ptr)))
    return 1;
  if (dialog)
    dialog->handle(sender, FXSEL(FXSELTYPE(sel), message), group);
  refreshGroups();
  return 1;
}

long FXQWizardChoosePage::onUpdItem(FXObject* sender, FXSelector sel, void*) {
  FXQWizardItem* group = groupAt(groupPosition(sel));
  FXQWizardControl* control = group ? group->findChild(controlId(sel)) : nullptr;
  // A selector whose group or control is not found, or a page without a dialog, counts as handled.
  if (!control || !dialog)
    return 1;
  // The dialog receives the control itself, and its answer is passed on as 1 or 0.
  return dialog->handle(sender, FXSEL(SEL_UPDATE, message), control) ? 1 : 0;
}
