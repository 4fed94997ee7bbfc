#include "wizard/FXQMessagePictures.h"

#include "wizard/FXQScale.h"

#include <FXPNGIcon.h>

using namespace FX;

// PNG files, generated at build time by pictures/draw_message_pictures.py
extern const unsigned char fxqErrorPicture[];
extern const unsigned int fxqErrorPictureSize;
extern const unsigned char fxqQuestionPicture[];
extern const unsigned int fxqQuestionPictureSize;
extern const unsigned char fxqInformationPicture[];
extern const unsigned int fxqInformationPictureSize;

FXIcon* fxqMessagePicture(FXApp* app, FXQMessagePicture picture) {
  static const struct {
    const unsigned char* data;
    const unsigned int* size;
  } files[] = {{fxqErrorPicture, &fxqErrorPictureSize},
               {fxqQuestionPicture, &fxqQuestionPictureSize},
               {fxqInformationPicture, &fxqInformationPictureSize}};
  FXPNGIcon* icon = new FXPNGIcon(app);
  FXMemoryStream stream;
  // A memory stream bounds the PNG reader by the size of the file.
  stream.open(FXStreamLoad, *files[picture].size, const_cast<FXuchar*>(files[picture].data));
  icon->loadPixels(stream);
  stream.close();
  fxqScalePicture(icon);
  return icon;
}
