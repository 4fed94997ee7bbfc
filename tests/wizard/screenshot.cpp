#include "screenshot.h"

#include "gui_test_support.h"
#include "x11_probe.h"

#include <FXPNGImage.h>

#include <chrono>
#include <set>
#include <thread>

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

namespace {

void mark_for_painting(FXWindow* window) {
  window->update();
  for (FXWindow* child = window->getFirst(); child; child = child->getNext())
    mark_for_painting(child);
}

// Everything is painted now rather than on the expose events X sends when a
// window of another process has gone, which may come late.
screenshot capture(FXWindow* window) {
  FXApp* app = window->getApp();
  settle();
  mark_for_painting(window);
  app->repaint();
  app->flush(true);
  screenshot shot;
  shot.pixels = window_pixels(window, shot.width, shot.height);
  return shot;
}

} // namespace

// Other test processes may show windows on the same screen, some only for a
// moment: the picture counts when two takes agree and no window covered this
// one before, between or after them.
screenshot take_screenshot(FXWindow* window, const FXString& path) {
  run_until([&] { return is_viewable(window); });
  screenshot shot;
  const int ATTEMPTS = 300;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    window->raise();
    if (clear_of_others(window)) {
      shot = capture(window);
      if (clear_of_others(window) && capture(window).pixels == shot.pixels &&
          clear_of_others(window))
        break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  FXFileStream file;
  if (!file.open(path, FXStreamSave) ||
      !fxsavePNG(file, shot.pixels.data(), shot.width, shot.height))
    return screenshot();
  file.close();
  return shot;
}
