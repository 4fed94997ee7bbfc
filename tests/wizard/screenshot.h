// Pictures of windows as X shows them, saved as PNG files for a person to
// look at, and simple checks that they show something.
#ifndef TESTS_WIZARD_SCREENSHOT_H
#define TESTS_WIZARD_SCREENSHOT_H

#include <fx.h>

#include <functional>
#include <vector>

struct screenshot {
  FX::FXint width = 0;
  FX::FXint height = 0;
  std::vector<FX::FXColor> pixels;

  // Pixels for which the test holds.
  int count(const std::function<bool(FX::FXColor)>& test) const;
  int distinct_colours() const;
};

// Paints what is pending, takes the window with its children and writes it
// to path as PNG; an empty picture when the file cannot be written.
screenshot take_screenshot(FX::FXWindow* window, const FX::FXString& path);

#endif
