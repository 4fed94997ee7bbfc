// The wizard's pictures, read whole from the payload during static
// construction, after the file space and the catalogue exist.
#ifndef APP_BUILDER_PICTURES_H
#define APP_BUILDER_PICTURES_H

#include <fx.h>

#include <cstdint>
#include <memory>

struct builder_picture {
  std::unique_ptr<char[]> data; // null when the payload lacks the file
  uint32_t size = 0;
};

struct builder_picture_set {
  builder_picture banner;
  builder_picture small_icon;
  builder_picture welcome;
  builder_picture logo;
};

extern const builder_picture_set builder_pictures;

// An icon of the picture; an icon without image data when the picture is
// missing or damaged, so that the wizard runs without it.
FX::FXIcon* make_picture_icon(FX::FXApp* app, const builder_picture& picture, FX::FXuint opts);

#endif
