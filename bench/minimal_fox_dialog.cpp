// The reference of the start-up benchmark: a FOX 1.6 program that maps one
// dialog with a text and a button, and nothing else.
#include <fx.h>

using namespace FX;

int main(int argc, char** argv) {
  FXApp app("minimal", FXString::null);
  app.init(argc, argv);
  FXDialogBox* dialog =
      new FXDialogBox(&app, "minimal FOX dialog", DECOR_TITLE | DECOR_BORDER, 0, 0, 530, 0);
  FXVerticalFrame* frame = new FXVerticalFrame(dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y);
  new FXLabel(frame, "A dialog of one text and one button.");
  new FXButton(frame, "&Close", nullptr, dialog, FXDialogBox::ID_CANCEL,
               FRAME_RAISED | FRAME_THICK | BUTTON_DEFAULT | BUTTON_INITIAL | LAYOUT_RIGHT);
  app.create();
  dialog->show(PLACEMENT_SCREEN);
  return static_cast<int>(app.runModalFor(dialog));
}
