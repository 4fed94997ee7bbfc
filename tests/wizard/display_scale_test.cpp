// The desktop's scale as the program reads it: GDK_SCALE first, else the
// display's Xft.dpi resource over 96; 1 for anything it cannot use.
#include "wizard/FXQScale.h"

#include <gtest/gtest.h>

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
