#include "wizard/FXQScale.h"

#include "wizard/FXKorvaneApp.h"
#include "wizard/FXQApplication.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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
  const double scale = fxqScale(picture->getApp());
  if (scale == 1.0 || !picture->getData() || picture->getWidth() < 1)
    return;
  const FXint w = static_cast<FXint>(std::lround(picture->getWidth() * scale));
  const FXint h = static_cast<FXint>(std::lround(picture->getHeight() * scale));
  picture->scale(FXMAX(w, 1), FXMAX(h, 1), 1);
}
