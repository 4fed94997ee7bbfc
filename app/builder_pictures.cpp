#include "app/builder_pictures.h"

#include "payload/payload_files.h"
#include "wizard/FXQScale.h"

#include <FXPNGIcon.h>

#include <algorithm>

using namespace FX;

// Nothing is read during static construction.
const builder_picture_set builder_pictures;

void builder_picture::read() const {
  if (was_read)
    return;
  was_read = true;
  bytes.reset(read_payload_file(name, &length));
}

const char* builder_picture::data() const {
  read();
  return bytes.get();
}

uint32_t builder_picture::size() const {
  read();
  return bytes ? length : 0;
}

// Read through a bounded stream: FXPNGIcon's own constructor takes no length.
FXIcon* make_picture_icon(FXApp* app, const builder_picture& picture, FXuint opts) {
  FXIcon* icon = new FXPNGIcon(app, nullptr, 0, opts, 1, 1);
  if (picture.data()) {
    FXMemoryStream stream;
    stream.open(FXStreamLoad, picture.size(),
                reinterpret_cast<FXuchar*>(const_cast<char*>(picture.data())));
    icon->loadPixels(stream);
    stream.close();
  }
  return icon;
}

FXIcon* make_scaled_picture_icon(FXApp* app, const builder_picture& picture, FXuint opts) {
  const double scale = fxqScale(app);
  const scaled_pixels* kept = picture.scaled.get();
  if (kept && kept->scale == scale) {
    FXIcon* icon = new FXIcon(app, nullptr, 0, opts | IMAGE_OWNED, kept->width, kept->height);
    std::copy(kept->pixels.begin(), kept->pixels.end(), icon->getData());
    return icon;
  }
  FXIcon* icon = nullptr;
  if (scale > 1.0 && picture.twice_the_size && picture.twice_the_size->data()) {
    icon = make_picture_icon(app, *picture.twice_the_size, opts);
    fxqScalePicture(icon, scale / 2);
  } else {
    icon = make_picture_icon(app, picture, opts);
    fxqScalePicture(icon);
  }
  const FXColor* pixels = icon->getData();
  if (picture.keeps_scaled && pixels) {
    const FXint count = icon->getWidth() * icon->getHeight();
    picture.scaled.reset(new scaled_pixels{scale, icon->getWidth(), icon->getHeight(),
                                           std::vector<FXColor>(pixels, pixels + count)});
  }
  return icon;
}
