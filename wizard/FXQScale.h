// The desktop's scale on a high-DPI screen, taken as other X11 programs take
// it: GDK_SCALE where it is set (a whole number, the factor itself), else
// the display's Xft.dpi resource over 96. Every fixed size in pixels the
// program sets, its fonts and its pictures grow by it; at 1 nothing changes.
#ifndef WIZARD_FXQSCALE_H
#define WIZARD_FXQSCALE_H

#include <fx.h>

// The scale from the display's resource string (XResourceManagerString,
// may be null) and GDK_SCALE (may be null); 1 when neither tells one.
double fxqScaleFrom(const char* resources, const char* gdkScale);

// The application's scale; 1 while its display is not open.
double fxqScale(FX::FXApp* app);

// pixels at the application's scale, rounded.
FX::FXint fxqScaled(FX::FXApp* app, FX::FXint pixels);

// The picture, its pixels still on the client, made as large as the scale
// asks, smoothly; unchanged at scale 1.
void fxqScalePicture(FX::FXImage* picture);
// The same at the scale given.
void fxqScalePicture(FX::FXImage* picture, double scale);

#endif
