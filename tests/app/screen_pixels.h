// What a window shows on the X server's screen, as pixels. The server keeps
// no copy of a window's contents, so a window left unpainted shows whatever
// the screen holds there, as a user would see it.
#ifndef TESTS_APP_SCREEN_PIXELS_H
#define TESTS_APP_SCREEN_PIXELS_H

#include <cstdint>
#include <string>
#include <vector>

struct rgb {
  int red, green, blue;
};

// FOX's base colour, the background of every dialog.
constexpr rgb base_colour = {212, 208, 200};

struct screen_area {
  int x = 0, y = 0, width = 0, height = 0;
};

class window_pixels;

// The whole screen at one moment, as xwd dumps it.
class screen_picture {
public:
  static screen_picture take();
  // The pixels of area, empty when the area is not on the picture.
  window_pixels part(const screen_area& area) const;

private:
  uint32_t field(int index) const;
  size_t data_offset() const;
  bool readable() const;
  rgb at(int x, int y) const;
  std::string bytes;
};

class window_pixels {
public:
  // The window's area on screen, empty when it is gone; the whole screen is
  // also saved as a PNG file keep_as when given.
  static window_pixels of_window(unsigned long window, const std::string& keep_as = "");

  bool empty() const { return width == 0 || height == 0; }
  int width = 0, height = 0;
  screen_area on_screen;

  // Share (0..1) of the pixels of the part within tolerance of colour.
  double share_of(rgb colour, const screen_area& part, int tolerance = 6) const;
  // Pixels of the part darker than any frame line: the strokes of text.
  int text_pixels(const screen_area& part) const;
  // The part's pixels as bytes, to tell whether two pictures show the same.
  std::string bytes_of(const screen_area& part) const;
  screen_area whole() const { return {0, 0, width, height}; }

private:
  friend class screen_picture;
  rgb at(int x, int y) const;
  std::vector<uint8_t> pixels; // rows of red, green, blue
};

// Where the window lies on screen, from the server (frame excluded).
screen_area area_of(unsigned long window);

#endif
