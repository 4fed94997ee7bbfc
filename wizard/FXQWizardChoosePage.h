// The page built from its item groups: every control gets a selector id that
// says where it sits, user input goes into the bound variables, and every
// change is reported to the dialog.
#ifndef WIZARD_FXQWIZARDCHOOSEPAGE_H
#define WIZARD_FXQWIZARDCHOOSEPAGE_H

#include "wizard/FXQWizardPage.h"

class FXQWizardControl;

class FXQWizardChoosePage : public FXQWizardPage {
  FXDECLARE(FXQWizardChoosePage)
protected:
  FXQWizardItem* items = nullptr; // first group of the page
  bool keepWidgets = false;       // the page survives leaving (WIZPAGE_KEEP)

protected:
  FXQWizardChoosePage() {}

private:
  FXQWizardChoosePage(const FXQWizardChoosePage&);
  FXQWizardChoosePage& operator=(const FXQWizardChoosePage&);
  bool prepareControls();
  long onSelection(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
  void buildGroup(FXQWizardItem* group, FX::FXComposite* parent, FX::FXint position);
  FXQWizardItem* groupAt(FX::FXint position) const;
  void refreshGroups();

public:
  long onChgReload(FX::FXObject*, FX::FXSelector, void*);
  long onCmdItem(FX::FXObject*, FX::FXSelector, void*);
  long onUpdItem(FX::FXObject*, FX::FXSelector, void*);
  long onSelItem(FX::FXObject*, FX::FXSelector, void*);
  long onDeselItem(FX::FXObject*, FX::FXSelector, void*);

public:
  // Control selector ids: ID_CONTROL_FIRST + (control id << 8 | group position).
  enum { ID_CONTROL_FIRST = 10000, ID_CONTROL_LAST = 20000 };

  // The selector id of control id in the group at position, or 0 when the
  // pair cannot be encoded within ID_CONTROL_FIRST..ID_CONTROL_LAST.
  static FX::FXSelector controlSelector(FX::FXint controlId, FX::FXint position);

  bool initPage(const FXQWizardPageParams* params) override;
  void releasePage() override;
  void onEnter() override;
  void onLeave() override;
  void setItems(FXQWizardItem* first) override;
};

#endif
