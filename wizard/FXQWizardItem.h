// An item group: a frame on a wizard page with an optional caption and a
// list of controls. A page's groups form a chain; groups own their controls.
#ifndef WIZARD_FXQWIZARDITEM_H
#define WIZARD_FXQWIZARDITEM_H

#include <fx.h>

class FXQWizardControl;

// Group kinds for the choose page
enum : FX::FXint {
  WIZITEM_NORMAL = 0,  /// A group with controls
  WIZITEM_END_NEST = 5 /// Ends a nesting level; other kinds open one
};

class FXQWizardItem {
protected:
  FX::FXint* variable; // default variable of the group's controls
  FX::FXint padLeft = 0;
  FX::FXint padRight = 0;
  FX::FXint padTop = 0;
  FX::FXint padBottom = 0;
  FX::FXint vSpacing = 4;
  FX::FXint hSpacing = 4;
  FX::FXuint frameOptions = 0;
  FX::FXint kind = WIZITEM_NORMAL;
  FX::FXint index = -1; // position in the page's chain, set by the choose page
  FXQWizardItem* next = nullptr;
  FX::FXString caption;
  FXQWizardControl* first = nullptr;
  FXQWizardControl* last = nullptr;
  FX::FXComposite* frame = nullptr;

private:
  FXQWizardItem(const FXQWizardItem&);
  FXQWizardItem& operator=(const FXQWizardItem&);

public:
  // Links the new group behind previous, when given.
  FXQWizardItem(FXQWizardItem* previous, FX::FXint* variable, const FX::FXString& caption);
  virtual ~FXQWizardItem();

  void append(FXQWizardControl* control);
  FXQWizardControl* findChild(FX::FXint id) const;
  void setSpacing(FX::FXint v, FX::FXint h);

  FX::FXint* getVariable() const { return variable; }
  FX::FXint getKind() const { return kind; }
  void setKind(FX::FXint groupKind) { kind = groupKind; }
  FX::FXint getIndex() const { return index; }
  void setIndex(FX::FXint position) { index = position; }
  FXQWizardItem* getNext() const { return next; }
  FXQWizardControl* getFirst() const { return first; }
  FX::FXComposite* getFrame() const { return frame; }
  void setFrame(FX::FXComposite* groupFrame) { frame = groupFrame; }

  virtual void createCaption(FX::FXComposite* parent);
  virtual FX::FXComposite* createFrame(FX::FXComposite* parent) = 0;
  virtual void frameCreated(FX::FXComposite* groupFrame);
  // Every control: reset, then load.
  virtual void enterItems();
  virtual void forgetWidgets();
  virtual void enable();
  virtual void disable();
  // The control with that id applies; false when none has it or nothing changed.
  virtual bool apply(FX::FXint controlId, void* ptr);
  virtual bool applyReserved(FX::FXint controlId, void* ptr);
  virtual bool applySelected(FX::FXint controlId, void* ptr);
  virtual bool applyDeselected(FX::FXint controlId, void* ptr);
  // Every control loads its variable again.
  virtual void refresh();
};

#endif
