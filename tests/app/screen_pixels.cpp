#include "screen_pixels.h"

#include "shell_command.h"

#include <cstdlib>

namespace {

int field(const std::string& text, const std::string& name) {
  size_t at = text.find(name);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size());
}

bool near(rgb a, rgb b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

} // namespace

screen_area area_of(unsigned long window) {
  std::string info = output_of("xwininfo -id " + std::to_string(window) + " 2>/dev/null");
  screen_area area;
  area.x = field(info, "Absolute upper-left X:");
  area.y = field(info, "Absolute upper-left Y:");
  area.width = field(info, "Width:");
  area.height = field(info, "Height:");
  if (area.x < 0 || area.y < 0 || area.width <= 0 || area.height <= 0 ||
      info.find("IsViewable") == std::string::npos)
    return {};
  return area;
}

// xwd's dump: a header of big-endian 32-bit fields, the colour map, then
// rows of 32-bit pixels.
screen_picture screen_picture::take() {
  screen_picture picture;
  picture.bytes = output_of("timeout 10 xwd -root -silent 2>/dev/null");
  return picture;
}

uint32_t screen_picture::field(int index) const {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * index;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

size_t screen_picture::data_offset() const {
  return field(0) + size_t(field(19)) * 12;
}

bool screen_picture::readable() const {
  return bytes.size() >= 100 && field(11) == 32 &&
         bytes.size() >= data_offset() + size_t(field(12)) * field(5);
}

rgb screen_picture::at(int x, int y) const {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + data_offset() +
                  size_t(y) * field(12) + size_t(x) * 4;
  const bool least_first = field(7) == 0;
  const uint32_t pixel =
      least_first ? uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]
                  : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  return {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
}

window_pixels screen_picture::part(const screen_area& area) const {
  window_pixels shot;
  if (!readable() || area.width <= 0 || area.height <= 0 || area.x + area.width > int(field(4)) ||
      area.y + area.height > int(field(5)))
    return shot;
  shot.width = area.width;
  shot.height = area.height;
  shot.on_screen = area;
  shot.pixels.reserve(size_t(area.width) * area.height * 3);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      rgb c = at(area.x + x, area.y + y);
      shot.pixels.insert(shot.pixels.end(), {uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue)});
    }
  return shot;
}

window_pixels window_pixels::of_window(unsigned long window, const std::string& keep_as) {
  screen_area area = area_of(window);
  if (area.width == 0)
    return {};
  window_pixels shot = screen_picture::take().part(area);
  if (!keep_as.empty())
    output_of("timeout 10 import -silent -window root " + shell_quoted(keep_as) + " 2>/dev/null");
  return shot;
}

rgb window_pixels::at(int x, int y) const {
  const uint8_t* p = &pixels[(size_t(y) * width + x) * 3];
  return {p[0], p[1], p[2]};
}

double window_pixels::share_of(rgb colour, const screen_area& part, int tolerance) const {
  long matching = 0, all = 0;
  for (int y = part.y; y < part.y + part.height && y < height; ++y)
    for (int x = part.x; x < part.x + part.width && x < width; ++x, ++all)
      matching += near(at(x, y), colour, tolerance);
  return all ? double(matching) / all : 0.0;
}

int window_pixels::text_pixels(const screen_area& part) const {
  int dark = 0;
  for (int y = part.y; y < part.y + part.height && y < height; ++y)
    for (int x = part.x; x < part.x + part.width && x < width; ++x) {
      rgb c = at(x, y);
      dark += c.red < 70 && c.green < 70 && c.blue < 70;
    }
  return dark;
}

std::string window_pixels::bytes_of(const screen_area& part) const {
  std::string bytes;
  for (int y = part.y; y < part.y + part.height && y < height; ++y)
    for (int x = part.x; x < part.x + part.width && x < width; ++x) {
      const uint8_t* p = &pixels[(size_t(y) * width + x) * 3];
      bytes.append(reinterpret_cast<const char*>(p), 3);
    }
  return bytes;
}
