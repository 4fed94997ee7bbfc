// The program's message box: a picture, the text beside it and a row of
// equally wide buttons captioned from the catalogue. FOX 1.6 has a stock class
// of this name, so this one lives in the program's namespace.
#ifndef WIZARD_FXMESSAGEBOX_H
#define WIZARD_FXMESSAGEBOX_H

#include "wizard/FXQWrapLabel.h"

#include <fx.h>

namespace volmobld {

// The button sets are FOX's MBOX_OK ... MBOX_QUIT_SAVE_CANCEL and this one,
// which FOX 1.6 does not have. It answers MBOX_CLICKED_YES for "&Ignorieren"
// and MBOX_CLICKED_NO for "&Alle ignorieren".
enum : FX::FXuint { MBOX_IGNORE_IGNOREALL_CANCEL = 0x80000000 };

class FXMessageBox : public FX::FXDialogBox {
  FXDECLARE(FXMessageBox)
protected:
  FXQWrapLabel* textLabel = nullptr; // the message
  bool adjusting = false;            // inside the width adjustment of layout

protected:
  FXMessageBox() {}

private:
  FXMessageBox(const FXMessageBox&);
  FXMessageBox& operator=(const FXMessageBox&);
  void buildContent(const FX::FXString& text, FX::FXIcon* icon, FX::FXuint buttons);

public:
  long onCmdClicked(FX::FXObject*, FX::FXSelector, void*);
  long onCmdCancel(FX::FXObject*, FX::FXSelector, void*);

public:
  enum {
    ID_CLICKED_YES = FX::FXDialogBox::ID_LAST,
    ID_CLICKED_NO,
    ID_CLICKED_OK,
    ID_CLICKED_CANCEL,
    ID_CLICKED_QUIT,
    ID_CLICKED_SAVE,
    ID_LAST
  };

  // A box wider than this (at the desktop's scale) wraps its text to come
  // within it.
  static constexpr FX::FXint MAX_WIDTH = 500;

  // The top four bits of opts select the button set.
  FXMessageBox(FX::FXWindow* owner, const FX::FXString& caption, const FX::FXString& text,
               FX::FXIcon* icon, FX::FXuint opts, FX::FXint x, FX::FXint y);

  void layout() override;
  // The program's class and icon; the box's size is fixed.
  void create() override;
  void position(FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h) override;
  void resize(FX::FXint w, FX::FXint h) override;

  // Show a modal box centred on the screen with the message formatted
  // printf-style, after ending every level of the wait cursor; answer the
  // MBOX_CLICKED_* code of the button pressed (MBOX_CLICKED_CANCEL for
  // Escape and for closing the box).
  static FX::FXuint error(FX::FXWindow* owner, FX::FXuint opts, const FX::FXString& caption,
                          const FX::FXchar* format, ...) FX_PRINTF(4, 5);
  static FX::FXuint question(FX::FXWindow* owner, FX::FXuint opts, const FX::FXString& caption,
                             const FX::FXchar* format, ...) FX_PRINTF(4, 5);
  static FX::FXuint information(FX::FXWindow* owner, FX::FXuint opts, const FX::FXString& caption,
                                const FX::FXchar* format, ...) FX_PRINTF(4, 5);
};

} // namespace volmobld

#endif
