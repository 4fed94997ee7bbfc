// A wizard page object: not a window, but the message target that answers
// the dialog's page protocol and receives the messages of the page's widgets.
#ifndef WIZARD_FXQWIZARDPAGE_H
#define WIZARD_FXQWIZARDPAGE_H

#include "wizard/FXQWizardPageInfo.h"

#include <fx.h>

class FXQWizardPage : public FX::FXId {
  FXDECLARE_ABSTRACT(FXQWizardPage)
protected:
  FX::FXint pageId = -1;
  FX::FXObject* dialog = nullptr;       // receives the page's notifications
  FX::FXComposite* container = nullptr; // owned by the dialog
  FX::FXSelector message = static_cast<FX::FXSelector>(-1);

protected:
  FXQWizardPage() {}

private:
  FXQWizardPage(const FXQWizardPage&);
  FXQWizardPage& operator=(const FXQWizardPage&);

public:
  long onCmdInit(FX::FXObject*, FX::FXSelector, void*);
  long onCmdRelease(FX::FXObject*, FX::FXSelector, void*);
  long onCmdQuery(FX::FXObject*, FX::FXSelector, void*);
  long onCmdNext(FX::FXObject*, FX::FXSelector, void*);
  long onCmdBack(FX::FXObject*, FX::FXSelector, void*);
  long onCmdCancel(FX::FXObject*, FX::FXSelector, void*);
  long onCmdTitle(FX::FXObject*, FX::FXSelector, void*);
  long onCmdSubtitle(FX::FXObject*, FX::FXSelector, void*);
  long onCmdEnter(FX::FXObject*, FX::FXSelector, void*);
  long onCmdLeave(FX::FXObject*, FX::FXSelector, void*);

public:
  FX::FXint getPageId() const { return pageId; }
  FX::FXObject* getDialog() const { return dialog; }
  FX::FXComposite* getContainer() const { return container; }
  FX::FXSelector getMessage() const { return message; }

  // Stores id, container, dialog and message; subclasses build their widgets.
  virtual bool initPage(const FXQWizardPageParams* params);
  virtual void releasePage();
  virtual bool queryPage();
  // A false answer vetoes the step.
  virtual bool canNext();
  virtual bool canBack();
  virtual bool canCancel();
  // True when the page supplied the text.
  virtual bool getTitle(FX::FXString* title);
  virtual bool getSubtitle(FX::FXString* subtitle);
  virtual void onEnter();
  virtual void onLeave();
  virtual void setItems(FXQWizardItem* first);
};

#endif
