#include "wizard/FXQWindowIdentity.h"

#include "wizard/FXKorvaneApp.h"
#include "wizard/FXQApplication.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace FX;

namespace {

Display* displayOf(FXTopWindow* window) {
  return static_cast<Display*>(window->getApp()->getDisplay());
}

bool hasFixedSize(FXTopWindow* window) {
  return !(window->getDecorations() & (DECOR_SHRINKABLE | DECOR_STRETCHABLE));
}

void setClass(FXTopWindow* window, const FXString& name) {
  if (name.empty())
    return;
  XClassHint hint;
  hint.res_name = const_cast<char*>(name.text());
  hint.res_class = const_cast<char*>(name.text());
  XSetClassHint(displayOf(window), window->id(), &hint);
}

void setIcon(FXTopWindow* window, const std::vector<unsigned long>& icon) {
  if (icon.empty())
    return;
  Display* display = displayOf(window);
  XChangeProperty(display, window->id(), XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                  static_cast<int>(icon.size()));
}

} // namespace

void fxqIdentifyWindow(FXTopWindow* window) {
  FXKorvaneApp* app = fxqApplicationIfAlive(window->getApp());
  if (!window->id() || !app)
    return;
  setClass(window, app->getWindowClass());
  setIcon(window, app->getWindowIcon());
  fxqFixWindowSize(window, window->getWidth(), window->getHeight());
}

void fxqFixWindowSize(FXTopWindow* window, FXint w, FXint h) {
  if (!window->id() || !hasFixedSize(window) || w < 1 || h < 1)
    return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints)
    return;
  hints->flags = PMinSize | PMaxSize;
  hints->min_width = hints->max_width = w;
  hints->min_height = hints->max_height = h;
  XSetWMNormalHints(displayOf(window), window->id(), hints);
  XFree(hints);
}
