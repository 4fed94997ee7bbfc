#include "app/builder_pictures.h"

#include "app/large_small_icon.h"
#include "payload/payload_files.h"
#include "wizard/FXQScale.h"

#include <FXPNGIcon.h>

#include <algorithm>
#include <memory>

using namespace FX;

const built_in_picture large_small_icon = {large_small_icon_png, large_small_icon_png_size};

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

bool builder_picture::replaced_beside_program() const {
  return std::unique_ptr<input_file>(open_beside_program(name)) != nullptr;
}

namespace {

// Read through a bounded stream: FXPNGIcon's own constructor takes no length.
FXIcon* png_icon(FXApp* app, const void* data, FXuval size, FXuint opts) {
  FXIcon* icon = new FXPNGIcon(app, nullptr, 0, opts, 1, 1);
  if (data) {
    FXMemoryStream stream;
    stream.open(FXStreamLoad, size, static_cast<FXuchar*>(const_cast<void*>(data)));
    icon->loadPixels(stream);
    stream.close();
  }
  return icon;
}

} // namespace

FXIcon* make_picture_icon(FXApp* app, const builder_picture& picture, FXuint opts) {
  return png_icon(app, picture.data(), picture.size(), opts);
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
  if (scale > 1.0 && picture.twice_the_size && !picture.replaced_beside_program()) {
    icon = png_icon(app, picture.twice_the_size->bytes, picture.twice_the_size->size, opts);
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
