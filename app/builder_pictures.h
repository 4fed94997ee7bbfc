// The wizard's pictures, each read whole from the payload at its first use:
// a start that shows none of them (a box of its own, the terminal's
// commands) or only some reads no more than it shows.
#ifndef APP_BUILDER_PICTURES_H
#define APP_BUILDER_PICTURES_H

#include <fx.h>

#include <cstdint>
#include <memory>

class builder_picture {
public:
  explicit constexpr builder_picture(const char* payload_name) : name(payload_name) {}
  // Null when the payload lacks the file.
  const char* data() const;
  uint32_t size() const;

private:
  void read() const;
  const char* name;
  mutable std::unique_ptr<char[]> bytes;
  mutable uint32_t length = 0;
  mutable bool was_read = false;
};

struct builder_picture_set {
  builder_picture banner{"banner.png"};
  builder_picture small_icon{"smallico.png"};
  builder_picture welcome{"welcome.png"};
  builder_picture logo{"korvane.png"};
};

extern const builder_picture_set builder_pictures;

// An icon of the picture; an icon without image data when the picture is
// missing or damaged, so that the wizard runs without it.
FX::FXIcon* make_picture_icon(FX::FXApp* app, const builder_picture& picture, FX::FXuint opts);

#endif
