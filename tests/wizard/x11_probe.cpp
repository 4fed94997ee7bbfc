#include "x11_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <map>

using namespace FX;

namespace {
Display* display_of(FXApp* app) {
  return static_cast<Display*>(app->getDisplay());
}
} // namespace

bool is_viewable(FXWindow* window) {
  XWindowAttributes attributes;
  return window->id() &&
         XGetWindowAttributes(display_of(window->getApp()), window->id(), &attributes) &&
         attributes.map_state == IsViewable;
}

namespace {

std::vector<unsigned long> shown_cursor(Display* display) {
  int event_base = 0;
  int error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base))
    return {};
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image)
    return {};
  std::vector<unsigned long> shown = {image->width, image->height, image->xhot, image->yhot};
  shown.insert(shown.end(), image->pixels, image->pixels + image->width * image->height);
  XFree(image);
  return shown;
}

// The top-level window under the pointer, or 0.
Window window_under_pointer(Display* display) {
  Window root = 0;
  Window child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  return child;
}

} // namespace

bool clear_of_others(FXWindow* window) {
  Display* display = display_of(window->getApp());
  XSync(display, False);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return false;
  bool clear = true;
  bool above = false; // children come bottom first
  for (unsigned int i = 0; i < count && clear; ++i) {
    if (children[i] == window->id()) {
      above = true;
      continue;
    }
    XWindowAttributes other;
    if (!above || !XGetWindowAttributes(display, children[i], &other) ||
        other.map_state != IsViewable)
      continue;
    clear =
        other.x >= window->getX() + window->getWidth() || window->getX() >= other.x + other.width ||
        other.y >= window->getY() + window->getHeight() || window->getY() >= other.y + other.height;
  }
  XFree(children);
  return clear;
}

std::vector<unsigned long> cursor_over(FXWindow* window) {
  Display* display = display_of(window->getApp());
  const int ATTEMPTS = 100;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    window->raise();
    XWarpPointer(display, 0, window->id(), 0, 0, 0, 0, window->getWidth() / 2,
                 window->getHeight() / 2);
    XSync(display, False);
    if (window_under_pointer(display) != window->id())
      continue;
    std::vector<unsigned long> shown = shown_cursor(display);
    if (window_under_pointer(display) == window->id())
      return shown;
  }
  return {};
}

int pending_events(FXApp* app) {
  return XPending(display_of(app));
}

std::vector<FXColor> window_pixels(FXWindow* window, FXint& width, FXint& height) {
  Display* display = display_of(window->getApp());
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window->id(), &attributes))
    return {};
  XImage* image = XGetImage(display, window->id(), 0, 0, attributes.width, attributes.height,
                            AllPlanes, ZPixmap);
  if (!image)
    return {};
  width = attributes.width;
  height = attributes.height;
  // Every pixel value is looked up in the colormap once; that serves any visual.
  std::map<unsigned long, FXColor> colours;
  std::vector<FXColor> pixels;
  pixels.reserve(attributes.width * attributes.height);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long value = XGetPixel(image, x, y);
      auto found = colours.find(value);
      if (found == colours.end()) {
        XColor colour;
        colour.pixel = value;
        XQueryColor(display, attributes.colormap, &colour);
        found = colours.emplace(value, FXRGB(colour.red >> 8, colour.green >> 8, colour.blue >> 8))
                    .first;
      }
      pixels.push_back(found->second);
    }
  }
  XDestroyImage(image);
  return pixels;
}
