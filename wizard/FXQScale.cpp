#include "wizard/FXQScale.h"

#include "wizard/FXKorvaneApp.h"
#include "wizard/FXQApplication.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace FX;

namespace {

const double DEFAULT_DPI = 96.0;
// Beyond these a value is a typing error, not a screen.
const double SMALLEST_SCALE = 0.5;
const double LARGEST_SCALE = 8.0;

// The value of "Xft.dpi:" at the start of a line of resources, or 0.
double xftDpi(const char* resources) {
  static const char NAME[] = "Xft.dpi:";
  for (const char* line = resources; line && *line;) {
    if (std::strncmp(line, NAME, sizeof NAME - 1) == 0)
      return std::strtod(line + sizeof NAME - 1, nullptr);
    line = std::strchr(line, '\n');
    if (line)
      ++line;
  }
  return 0;
}

bool plausible(double scale) {
  return scale >= SMALLEST_SCALE && scale <= LARGEST_SCALE;
}

// Red and blue, or green and alpha, each in 16 bits of one word: sixteen
// times a channel still fits, so one sum weighs two channels at once.
const FXuint EVEN_CHANNELS = 0x00FF00FF;
const FXuint HALF_OF_SIXTEEN = 0x00080008;

struct FXQChannelPairs {
  FXuint even, odd;
};

FXQChannelPairs split(FXColor color) {
  return {color & EVEN_CHANNELS, (color >> 8) & EVEN_CHANNELS};
}

// 3 a + b: a seen a quarter of a pixel towards b.
FXQChannelPairs towards(FXQChannelPairs a, FXQChannelPairs b) {
  return {3 * a.even + b.even, 3 * a.odd + b.odd};
}

// Sixteen times each channel back to a colour, rounded.
FXColor joined(FXQChannelPairs sixteenfold) {
  return (((sixteenfold.even + HALF_OF_SIXTEEN) >> 4) & EVEN_CHANNELS) |
         ((((sixteenfold.odd + HALF_OF_SIXTEEN) >> 4) & EVEN_CHANNELS) << 8);
}

// Exactly twice the size, bilinear at the pixels' centres, the edges
// repeated: each row first leans a quarter towards the row above or below,
// then each pixel towards its left or right neighbour. FOX's general smooth
// scale only repeats every pixel at 2, and spends a division per channel.
void scaleTwice(FXImage* picture) {
  const FXint w = picture->getWidth(), h = picture->getHeight();
  const FXColor* source = picture->getData();
  FXColor* target = nullptr;
  if (!FXMALLOC(&target, FXColor, 4 * w * h))
    return;
  std::vector<FXQChannelPairs> leaning(w);
  for (FXint y = 0; y < 2 * h; ++y) {
    const FXColor* row = source + (y / 2) * w;
    const FXColor* other = source + FXCLAMP(0, y / 2 + (y % 2 ? 1 : -1), h - 1) * w;
    for (FXint x = 0; x < w; ++x)
      leaning[x] = towards(split(row[x]), split(other[x]));
    FXColor* out = target + y * 2 * w;
    for (FXint x = 0; x < w; ++x) {
      out[2 * x] = joined(towards(leaning[x], leaning[FXMAX(x - 1, 0)]));
      out[2 * x + 1] = joined(towards(leaning[x], leaning[FXMIN(x + 1, w - 1)]));
    }
  }
  picture->setData(target, picture->getOptions() | IMAGE_OWNED, 2 * w, 2 * h);
  if (picture->id())
    picture->render();
}

} // namespace

double fxqScaleFrom(const char* resources, const char* gdkScale) {
  if (gdkScale && *gdkScale) {
    char* end = nullptr;
    const long factor = std::strtol(gdkScale, &end, 10);
    if (*end == '\0' && plausible(factor))
      return static_cast<double>(factor);
  }
  const double dpi = xftDpi(resources);
  return plausible(dpi / DEFAULT_DPI) ? dpi / DEFAULT_DPI : 1.0;
}

double fxqScale(FXApp* app) {
  FXKorvaneApp* korvane = app ? fxqApplicationIfAlive(app) : nullptr;
  return korvane ? korvane->getScale() : 1.0;
}

FXint fxqScaled(FXApp* app, FXint pixels) {
  const double scale = fxqScale(app);
  return scale == 1.0 ? pixels : static_cast<FXint>(std::lround(pixels * scale));
}

void fxqScalePicture(FXImage* picture) {
  fxqScalePicture(picture, fxqScale(picture->getApp()));
}

void fxqScalePicture(FXImage* picture, double scale) {
  if (scale == 1.0 || !picture->getData() || picture->getWidth() < 1)
    return;
  if (scale == 2.0) {
    scaleTwice(picture);
    return;
  }
  const FXint w = static_cast<FXint>(std::lround(picture->getWidth() * scale));
  const FXint h = static_cast<FXint>(std::lround(picture->getHeight() * scale));
  picture->scale(FXMAX(w, 1), FXMAX(h, 1), 1);
}
