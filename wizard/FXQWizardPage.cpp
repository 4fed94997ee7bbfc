/*
 * Implements the page side of the dialog's message protocol. The map routes each dialog command to
 * a virtual method, and the handler returns that method's answer as the message result. The
 * defaults accept every step and supply no title or subtitle. Only initPage keeps any state: it
 * copies what the dialog sends with ID_PAGE_INIT, and the accessors read those copies later.
 */
#include "wizard/FXQWizardPage.h"

#include "wizard/FXQWizardDialog.h"

using namespace FX;

// clang-format off
FXDEFMAP(FXQWizardPage) FXQWizardPageMap[] = {
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_INIT, FXQWizardPage::onCmdInit),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_RELEASE, FXQWizardPage::onCmdRelease),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_QUERY, FXQWizardPage::onCmdQuery),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_NEXT, FXQWizardPage::onCmdNext),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_BACK, FXQWizardPage::onCmdBack),
  FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXQWizardPage::onCmdCancel),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_TITLE, FXQWizardPage::onCmdTitle),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_SUBTITLE, FXQWizardPage::onCmdSubtitle),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_ENTER, FXQWizardPage::onCmdEnter),
  FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_LEAVE, FXQWizardPage::onCmdLeave),
};
// clang-format on

FXIMPLEMENT_ABSTRACT(FXQWizardPage, FXId, FXQWizardPageMap, ARRAYNUMBER(FXQWizardPageMap))

long FXQWizardPage::onCmdInit(FXObject*, FXSelector, void* ptr) {
  // ptr must point at an FXQWizardPageParams. The bool answer becomes 1 or 0 as the handler's
  // result.
  return initPage(static_cast<const FXQWizardPageParams*>(ptr));
}

long FXQWizardPage::onCmdRelease(FXObject*, FXSelector, void*) {
  releasePage();
  // Release always answers 1, whatever the override does.
  return 1;
}

long FXQWizardPage::onCmdQuery(FXObject*, FXSelector, void*) {
  return queryPage();
}

long FXQWizardPage::onCmdNext(FXObject*, FXSelector, void*) {
  // A false from canNext becomes a 0 result, which is how the page vetoes the step.
  return canNext();
}

long FXQWizardPage::onCmdBack(FXObject*, FXSelector, void*) {
  return canBack();
}

long FXQWizardPage::onCmdCancel(FXObject*, FXSelector, void*) {
  return canCancel();
}

long FXQWizardPage::onCmdTitle(FXObject*, FXSelector, void* ptr) {
  return getTitle(static_cast<FXString*>(ptr));
}

long FXQWizardPage::onCmdSubtitle(FXObject*, FXSelector, void* ptr) {
  return getSubtitle(static_cast<FXString*>(ptr));
}

long FXQWizardPage::onCmdEnter(FXObject*, FXSelector, void*) {
  onEnter();
  // Enter and leave always report 0, whatever the hooks do.
  return 0;
}

long FXQWizardPage::onCmdLeave(FXObject*, FXSelector, void*) {
  onLeave();
  return 0;
}

bool FXQWizardPage::initPage(const FXQWizardPageParams* params) {
  // Copies id, container, dialog and message; flags and userData from params are not kept here.
  pageId = params->id;
  container = params->container;
  dialog = params->dialog;
  message = params->message;
  return true;
}

void FXQWizardPage::releasePage() {}

bool FXQWizardPage::queryPage() {
  return true;
}

bool FXQWizardPage::canNext() {
  return true;
}

bool FXQWizardPage::canBack() {
  return true;
}

bool FXQWizardPage::canCancel() {
  return true;
}

bool FXQWizardPage::getTitle(FXString*) {
  // Leaves the string untouched and answers false, meaning the page supplied no text.
  return false;
}

bool FXQWizardPage::getSubtitle(FXString*) {
  return false;
}

void FXQWizardPage::onEnter() {}

void FXQWizardPage::onLeave() {}

void FXQWizardPage::setItems(FXQWizardItem*) {}
