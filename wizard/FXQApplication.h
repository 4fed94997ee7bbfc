// The wizard toolkit runs on an FXKorvaneApp: it needs the bold font, the
// main-window pointer and the ending of every wait-cursor level.
#ifndef WIZARD_FXQAPPLICATION_H
#define WIZARD_FXQAPPLICATION_H

#include <fx.h>

class FXKorvaneApp;

// The application as an FXKorvaneApp; any other application is a
// programming error and stops the program with a message.
FXKorvaneApp* fxqApplication(FX::FXApp* app);

// The application as an FXKorvaneApp, or null. For destructors: while FOX's
// application destructor deletes the windows, the FXKorvaneApp part is gone.
FXKorvaneApp* fxqApplicationIfAlive(FX::FXApp* app);

#endif
