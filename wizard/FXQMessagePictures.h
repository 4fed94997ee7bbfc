// The message box pictures, drawn for this program and built into it.
#ifndef WIZARD_FXQMESSAGEPICTURES_H
#define WIZARD_FXQMESSAGEPICTURES_H

#include <fx.h>

enum FXQMessagePicture {
  FXQ_ERROR_PICTURE,      /// red round sign with a white cross
  FXQ_QUESTION_PICTURE,   /// blue round sign with a white question mark
  FXQ_INFORMATION_PICTURE /// green round sign with a white "i"
};

// A new 60 x 60 icon of the picture; the caller owns it.
FX::FXIcon* fxqMessagePicture(FX::FXApp* app, FXQMessagePicture picture);

#endif
