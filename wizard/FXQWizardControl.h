// A control item: one FOX widget on a wizard page, tied to a program variable.
#ifndef WIZARD_FXQWIZARDCONTROL_H
#define WIZARD_FXQWIZARDCONTROL_H

#include <fx.h>

class FXQWizardControl {
  friend class FXQWizardItem;

protected:
  FX::FXint id;         // within the group; -1: the choose page assigns one
  FX::FXString label;   // label text, or a radio button's own text
  FX::FXString text;    // second text: a radio button's description
  FX::FXWindow* widget; // null while the page is not shown
  FX::FXuint controlOptions;
  void* variable; // null: the group's variable is used
  FX::FXuint rowOptions;
  FXQWizardControl* next; // next control of the group

private:
  FXQWizardControl(const FXQWizardControl&);
  FXQWizardControl& operator=(const FXQWizardControl&);

public:
  FXQWizardControl(FX::FXint id, const FX::FXString& label, const FX::FXString& text,
                   FX::FXuint controlOptions, void* variable);
  virtual ~FXQWizardControl();

  FX::FXint getId() const { return id; }
  void setId(FX::FXint controlId) { id = controlId; }
  const FX::FXString& getLabel() const { return label; }
  const FX::FXString& getText() const { return text; }
  FX::FXWindow* getWidget() const { return widget; }
  void forgetWidget() { widget = nullptr; }
  void* getVariable() const { return variable; }
  void setVariable(void* ptr) { variable = ptr; }
  FXQWizardControl* getNext() const { return next; }

  // Where the control goes: parent itself, or a row holding the label.
  virtual FX::FXComposite* createLabel(FX::FXComposite* parent);
  // Makes, stores and returns the widget.
  virtual FX::FXWindow* createControl(FX::FXComposite* parent, FX::FXObject* target,
                                      FX::FXSelector sel) = 0;
  virtual void release();
  // Takes the widget's value into the variable; true when the variable changed.
  virtual bool apply(void* ptr);
  // Shows the variable's value in the widget.
  virtual void load();
  virtual void reset();
  virtual void enable();
  virtual void disable();
};

#endif
