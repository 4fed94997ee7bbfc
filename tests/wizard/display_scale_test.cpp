// The desktop's scale as the program reads it: GDK_SCALE first, else the
// display's Xft.dpi resource over 96; 1 for anything it cannot use. And the
// pictures at a scale of 2, which take a way of their own: as smooth as a
// bilinear reference, never repeated pixels.
#include "wizard/FXQScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace FX;

namespace {

struct scale_case {
  const char* resources;
  const char* gdk_scale;
  double scale;
};

class display_scale : public ::testing::TestWithParam<scale_case> {};

TEST_P(display_scale, comes_from_the_desktop) {
  EXPECT_DOUBLE_EQ(fxqScaleFrom(GetParam().resources, GetParam().gdk_scale), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(
    resources, display_scale,
    ::testing::Values(
        scale_case{nullptr, nullptr, 1.0}, scale_case{"", "", 1.0},
        scale_case{"Xft.dpi:\t96\n", nullptr, 1.0}, scale_case{"Xft.dpi:\t144\n", nullptr, 1.5},
        scale_case{"Xcursor.size:\t48\nXft.dpi:\t192\nXft.hinting:\t1\n", nullptr, 2.0},
        scale_case{"Xft.dpi: 120.0", nullptr, 1.25},
        // A resource of another name is no DPI.
        scale_case{"MyXft.dpi:\t192\n", nullptr, 1.0},
        scale_case{"Xft.dpi:\tlarge\n", nullptr, 1.0}, scale_case{"Xft.dpi:\t9600\n", nullptr, 1.0},
        // GDK_SCALE is the factor itself and goes first.
        scale_case{"Xft.dpi:\t96\n", "2", 2.0}, scale_case{"Xft.dpi:\t192\n", "1", 1.0},
        scale_case{"Xft.dpi:\t144\n", "two", 1.5}, scale_case{nullptr, "0", 1.0},
        scale_case{nullptr, "3", 3.0}));

} // namespace

namespace {

// Pictures need an application object; no display is opened.
FXApp* picture_app() {
  static FXApp* app = new FXApp("display_scale_test", FXString::null);
  return app;
}

// Each channel a straight line: red across, green down, blue both ways.
FXColor ramp(double x, double y) {
  return FXRGBA(std::lround(20 + 25 * x), std::lround(10 + 30 * y), std::lround(200 - 10 * (x + y)),
                255);
}

FXImage* picture_of(FXint w, FXint h, FXColor (*pixel)(FXint, FXint)) {
  FXColor* pixels = nullptr;
  FXMALLOC(&pixels, FXColor, w * h);
  for (FXint y = 0; y < h; ++y)
    for (FXint x = 0; x < w; ++x)
      pixels[y * w + x] = pixel(x, y);
  return new FXImage(picture_app(), pixels, IMAGE_OWNED, w, h);
}

int largest_channel_difference(FXColor a, FXColor b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8)
    largest = std::max(largest, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return largest;
}

// Away from the edges, where the reference would need pixels beyond the
// picture, every pixel is the straight line's value at its centre.
TEST(picture_at_twice_the_size, follows_a_smooth_reference) {
  const FXint w = 8, h = 6;
  std::unique_ptr<FXImage> picture(picture_of(w, h, [](FXint x, FXint y) { return ramp(x, y); }));
  fxqScalePicture(picture.get(), 2.0);
  ASSERT_EQ(picture->getWidth(), 2 * w);
  ASSERT_EQ(picture->getHeight(), 2 * h);
  for (FXint y = 1; y < 2 * h - 1; ++y)
    for (FXint x = 1; x < 2 * w - 1; ++x) {
      const FXColor reference = ramp((x + 0.5) / 2 - 0.5, (y + 0.5) / 2 - 0.5);
      EXPECT_LE(largest_channel_difference(picture->getPixel(x, y), reference), 1)
          << "at " << x << ", " << y;
    }
}

// A black and white edge gets shades between, and no pixel is darker or
// lighter than the picture's own.
TEST(picture_at_twice_the_size, blends_a_hard_edge) {
  std::unique_ptr<FXImage> picture(picture_of(4, 2, [](FXint x, FXint) {
    return x < 2 ? FXRGBA(0, 0, 0, 255) : FXRGBA(255, 255, 255, 255);
  }));
  fxqScalePicture(picture.get(), 2.0);
  std::vector<FXuint> reds;
  for (FXint x = 0; x < 8; ++x)
    reds.push_back(FXREDVAL(picture->getPixel(x, 1)));
  EXPECT_EQ(reds, (std::vector<FXuint>{0, 0, 0, 64, 191, 255, 255, 255}));
  EXPECT_EQ(FXALPHAVAL(picture->getPixel(3, 1)), 255u);
}

// Other scales stay FOX's smooth scale; 1 leaves the picture alone.
TEST(picture_at_other_scales, keeps_its_size_rules) {
  for (double scale : {1.0, 1.5, 3.0}) {
    std::unique_ptr<FXImage> picture(picture_of(6, 4, [](FXint x, FXint y) { return ramp(x, y); }));
    fxqScalePicture(picture.get(), scale);
    EXPECT_EQ(picture->getWidth(), std::lround(6 * scale));
    EXPECT_EQ(picture->getHeight(), std::lround(4 * scale));
  }
}

} // namespace
