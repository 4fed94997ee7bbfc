// payload-files/smallico2x.png, built into the window module.
#ifndef APP_LARGE_SMALL_ICON_H
#define APP_LARGE_SMALL_ICON_H

#include <cstddef>

extern const unsigned char large_small_icon_png[];
extern const size_t large_small_icon_png_size;

#endif
