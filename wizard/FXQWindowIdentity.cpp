/*
 * fxqIdentifyWindow runs once the window's X window exists, takes the window class and icon from
 * the FXKorvaneApp and, for a window whose decorations allow neither shrinking nor stretching,
 * rewrites its Motif hints and pins its size hints to the present size. Each helper skips empty
 * input, and the whole step is skipped while the FXKorvaneApp part is gone. fxqFixWindowSize
 * repeats the size step alone for a later size.
 */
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

// One name serves as both the instance and the class part of WM_CLASS.
void setClass(FXTopWindow* window, const FXString& name) {
  if (name.empty())
    return;
  XClassHint hint;
  hint.res_name = const_cast<char*>(name.text());
  hint.res_class = const_cast<char*>(name.text());
  XSetClassHint(displayOf(window), window->id(), &hint);
}

// Format-32 property data is handed to Xlib as C longs, so the unsigned long elements pass as they
// are, their count as the length.
void setIcon(FXTopWindow* window, const std::vector<unsigned long>& icon) {
  if (icon.empty())
    return;
  Display* display = displayOf(window);
  XChangeProperty(display, window->id(), XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                  static_cast<int>(icon.size()));
}

// The Motif hints the toolkit set, as five longs: flags, functions,
// decorations, input mode, status.
const long MWM_HINTS_FUNCTIONS = 1L << 0;
const long MWM_HINTS_DECORATIONS = 1L << 1;
const long MWM_FUNC_ALL = 1L << 0;
const long MWM_FUNC_RESIZE = 1L << 1;
const long MWM_FUNC_MAXIMIZE = 1L << 4;
const long MWM_DECOR_ALL = 1L << 0;
const long MWM_DECOR_RESIZEH = 1L << 2;
const long MWM_DECOR_MAXIMIZE = 1L << 6;
const int MWM_HINTS_LONGS = 5;

// A window of fixed size offers neither resizing nor maximising: the
// toolkit's own hints keep the resize function for a dialog.
void withdrawResizing(FXTopWindow* window) {
  Display* display = displayOf(window);
  const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  long hints[MWM_HINTS_LONGS] = {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  // Reads at most five longs and only of the hints' own type; without the property every field
  // stays zero.
  if (XGetWindowProperty(display, window->id(), hintsAtom, 0, MWM_HINTS_LONGS, False, hintsAtom,
                         &type, &format, &count, &after, &value) == Success &&
      value) {
    if (format == 32)
      for (unsigned long i = 0; i < count && i < MWM_HINTS_LONGS; ++i)
        hints[i] = reinterpret_cast<long*>(value)[i];
    XFree(value);
  }
  // An unset field, or one using MWM_FUNC_ALL (whose set bits remove functions), becomes an
  // explicit list: 0x3f without 0x13 gives 0x2c.
  if (!(hints[0] & MWM_HINTS_FUNCTIONS) || (hints[1] & MWM_FUNC_ALL))
    hints[1] = ~(MWM_FUNC_ALL | MWM_FUNC_RESIZE | MWM_FUNC_MAXIMIZE) & 0x3f;
  // The same for decorations: 0x7f without 0x45 gives 0x3a.
  if (!(hints[0] & MWM_HINTS_DECORATIONS) || (hints[2] & MWM_DECOR_ALL))
    hints[2] = ~(MWM_DECOR_ALL | MWM_DECOR_RESIZEH | MWM_DECOR_MAXIMIZE) & 0x7f;
  hints[0] |= MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS;
  // Clearing again covers an explicit list that already named resize or maximise.
  hints[1] &= ~(MWM_FUNC_RESIZE | MWM_FUNC_MAXIMIZE);
  hints[2] &= ~(MWM_DECOR_RESIZEH | MWM_DECOR_MAXIMIZE);
  XChangeProperty(display, window->id(), hintsAtom, hintsAtom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), MWM_HINTS_LONGS);
}

} // namespace

void fxqIdentifyWindow(FXTopWindow* window) {
  FXKorvaneApp* app = fxqApplicationIfAlive(window->getApp());
  if (!window->id() || !app)
    return;
  setClass(window, app->getWindowClass());
  setIcon(window, app->getWindowIcon());
  if (hasFixedSize(window))
    withdrawResizing(window);
  fxqFixWindowSize(window, window->getWidth(), window->getHeight());
}

void fxqFixWindowSize(FXTopWindow* window, FXint w, FXint h) {
  // Resizable windows and sizes below one pixel are left alone.
  if (!window->id() || !hasFixedSize(window) || w < 1 || h < 1)
    return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints)
    return;
  hints->flags = PMinSize | PMaxSize;
  // Least and greatest size being equal leaves the window manager no size to offer but this one.
  hints->min_width = hints->max_width = w;
  hints->min_height = hints->max_height = h;
  XSetWMNormalHints(displayOf(window), window->id(), hints);
  XFree(hints);
}
