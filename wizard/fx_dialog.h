// A plain top-level window without a close button, for status and progress
// displays that the creator fills with its own widgets, shows without a
// modal loop and deletes; close requests are ignored.
#ifndef WIZARD_FX_DIALOG_H
#define WIZARD_FX_DIALOG_H

#include <fx.h>

class fx_dialog : public FX::FXTopWindow {
  FXDECLARE(fx_dialog)
protected:
  fx_dialog() {}

private:
  fx_dialog(const fx_dialog&);
  fx_dialog& operator=(const fx_dialog&);

public:
  long onClose(FX::FXObject*, FX::FXSelector, void*);

public:
  fx_dialog(FX::FXWindow* owner, const FX::FXchar* title);

  // The program's class and icon; the window's size is fixed.
  void create() override;
  void position(FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h) override;
  void resize(FX::FXint w, FX::FXint h) override;
};

#endif
