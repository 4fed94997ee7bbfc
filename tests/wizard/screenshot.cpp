#include "screenshot.h"

#include "gui_test_support.h"

#include <FXPNGImage.h>

#include <set>

using namespace FX;

int screenshot::count(const std::function<bool(FXColor)>& test) const {
  int n = 0;
  for (FXColor pixel : pixels)
    n += test(pixel) ? 1 : 0;
  return n;
}

int screenshot::distinct_colours() const {
  return static_cast<int>(std::set<FXColor>(pixels.begin(), pixels.end()).size());
}

screenshot take_screenshot(FXWindow* window, const FXString& path) {
  FXApp* app = window->getApp();
  settle();
  app->repaint();
  app->flush(true);
  screenshot shot;
  shot.width = window->getWidth();
  shot.height = window->getHeight();
  FXImage image(app, nullptr, IMAGE_KEEP, shot.width, shot.height);
  image.create();
  {
    FXDCWindow dc(&image);
    dc.clipChildren(FALSE); // the children are windows of their own
    dc.drawArea(window, 0, 0, shot.width, shot.height, 0, 0);
  }
  image.restore();
  shot.pixels.assign(image.getData(), image.getData() + shot.width * shot.height);
  FXFileStream file;
  if (!file.open(path, FXStreamSave) ||
      !fxsavePNG(file, shot.pixels.data(), shot.width, shot.height))
    return screenshot();
  file.close();
  return shot;
}
