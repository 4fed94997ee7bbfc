// The wizard's pictures, each read whole from the payload at its first use:
// a start that shows none of them (a box of its own, the terminal's
// commands) or only some reads no more than it shows.
#ifndef APP_BUILDER_PICTURES_H
#define APP_BUILDER_PICTURES_H

#include <fx.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A picture's pixels once decoded and scaled, for a picture shown twice.
struct scaled_pixels {
  double scale;
  FX::FXint width, height;
  std::vector<FX::FXColor> pixels;
};

// PNG data compiled into the program.
struct built_in_picture {
  const unsigned char* bytes;
  size_t size;
};

// The header's icon drawn at 96 x 96: the payload's 48 x 48 one scaled up
// looks soft on a desktop scaled by 2.
extern const built_in_picture large_small_icon;

class builder_picture {
public:
  enum use { shown_once, shown_twice };
  // large: the same picture drawn at twice the size and built in, or null; a desktop
  // scaled beyond 1 gets it scaled down instead of this one scaled up,
  // unless a file beside the program replaces this one.
  explicit constexpr builder_picture(const char* payload_name, use shown = shown_once,
                                     const built_in_picture* large = nullptr)
      : name(payload_name), keeps_scaled(shown == shown_twice), twice_the_size(large) {}
  // Null when the payload lacks the file.
  const char* data() const;
  uint32_t size() const;

private:
  friend FX::FXIcon* make_scaled_picture_icon(FX::FXApp*, const builder_picture&, FX::FXuint);
  void read() const;
  bool replaced_beside_program() const;
  const char* name;
  mutable std::unique_ptr<char[]> bytes;
  mutable uint32_t length = 0;
  mutable bool was_read = false;
  bool keeps_scaled;
  const built_in_picture* twice_the_size;
  mutable std::unique_ptr<scaled_pixels> scaled;
};

struct builder_picture_set {
  builder_picture banner{"banner.png"};
  // The windows' icon and the header's picture.
  builder_picture small_icon{"smallico.png", builder_picture::shown_twice, &large_small_icon};
  builder_picture welcome{"welcome.png"};
  builder_picture logo{"korvane.png"};
};

extern const builder_picture_set builder_pictures;

// An icon of the picture; an icon without image data when the picture is
// missing or damaged, so that the wizard runs without it.
FX::FXIcon* make_picture_icon(FX::FXApp* app, const builder_picture& picture, FX::FXuint opts);

// The same at the desktop's scale. A picture shown twice is decoded and
// scaled once; its second icon copies the pixels.
FX::FXIcon* make_scaled_picture_icon(FX::FXApp* app, const builder_picture& picture,
                                     FX::FXuint opts);

#endif
