#include "app/builder_pictures.h"

#include "payload/payload_files.h"

#include <FXPNGIcon.h>

using namespace FX;

namespace {

builder_picture read_picture(const char* name) {
  builder_picture picture;
  picture.data.reset(read_payload_file(name, &picture.size));
  return picture;
}

builder_picture_set read_pictures() {
  builder_picture_set pictures;
  pictures.banner = read_picture("banner.png");
  pictures.small_icon = read_picture("smallico.png");
  pictures.welcome = read_picture("welcome.png");
  pictures.logo = read_picture("korvane.png");
  return pictures;
}

} // namespace

const builder_picture_set builder_pictures = read_pictures();

// Read through a bounded stream: FXPNGIcon's own constructor takes no length.
FXIcon* make_picture_icon(FXApp* app, const builder_picture& picture, FXuint opts) {
  FXIcon* icon = new FXPNGIcon(app, nullptr, 0, opts, 1, 1);
  if (picture.data) {
    FXMemoryStream stream;
    stream.open(FXStreamLoad, picture.size,
                reinterpret_cast<FXuchar*>(const_cast<char*>(picture.data.get())));
    icon->loadPixels(stream);
    stream.close();
  }
  return icon;
}
