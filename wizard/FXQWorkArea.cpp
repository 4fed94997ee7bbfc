/*
 * Reads window-manager properties to find where windows may lie and how much room a frame takes.
 * Both functions read CARDINAL lists through one helper and fall back when the display, the
 * property or its values are missing: the work area falls back to the whole screen, and the frame
 * room to a scaled border and title bar, or to none without a window manager.
 */
#include "wizard/FXQWorkArea.h"

#include "wizard/FXQScale.h"
#include "wizard/FXQWindowFocus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

using namespace FX;

namespace {

// A title bar and border as window managers draw them at 96 dpi.
const FXint TITLE_BAR = 30;
const FXint BORDER = 4;

// The CARDINAL values of a property, empty when it is not set.
std::vector<long> cardinals(Display* display, Window window, const char* name) {
  std::vector<long> values;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data) {
    if (type == XA_CARDINAL && format == 32)
      values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
  }
  return values;
}

} // namespace

FXRectangle fxqWorkArea(FXApp* app) {
  Display* display = static_cast<Display*>(app->getDisplay());
  const FXRectangle screen(0, 0, app->getRootWindow()->getWidth(),
                           app->getRootWindow()->getHeight());
  if (!display)
    return screen;
  const Window root = DefaultRootWindow(display);
  const std::vector<long> areas = cardinals(display, root, "_NET_WORKAREA");
  const std::vector<long> desktop = cardinals(display, root, "_NET_CURRENT_DESKTOP");
  // Four values per desktop; for example, desktop 2 gives at = 8, so values 8 to 11 are x, y,
  // width and height.
  size_t at = desktop.empty() ? 0 : 4 * static_cast<size_t>(desktop[0]);
  // A desktop index beyond the list falls back to the first desktop's area.
  if (at + 4 > areas.size())
    at = 0;
  // The size check comes first, so indexing never runs past a short list.
  if (areas.size() < 4 || areas[at + 2] <= 0 || areas[at + 3] <= 0)
    return screen;
  return FXRectangle(static_cast<FXshort>(areas[at]), static_cast<FXshort>(areas[at + 1]),
                     static_cast<FXshort>(areas[at + 2]), static_cast<FXshort>(areas[at + 3]));
}

FXQFrameRoom fxqFrameRoom(FXTopWindow* window) {
  FXApp* app = window->getApp();
  Display* display = static_cast<Display*>(app->getDisplay());
  // id() is zero until the window is created, so the extents are only read after create().
  if (display && window->id()) {
    const std::vector<long> extents = cardinals(display, window->id(), "_NET_FRAME_EXTENTS");
    if (extents.size() == 4)
      return {FXint(extents[0]), FXint(extents[1]), FXint(extents[2]), FXint(extents[3])};
  }
  if (!fxqWindowManagerRuns(app))
    return {0, 0, 0, 0};
  const FXint border = fxqScaled(app, BORDER);
  return {border, border, fxqScaled(app, TITLE_BAR), border};
}
