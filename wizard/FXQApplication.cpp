#include "wizard/FXQApplication.h"

#include "app/korvane_app.h"

using namespace FX;

FXKorvaneApp* fxqApplication(FXApp* app) {
  if (!app || !app->isMemberOf(FXMETACLASS(FXKorvaneApp)))
    fxerror("The wizard toolkit needs an FXKorvaneApp as its application.\n");
  return static_cast<FXKorvaneApp*>(app);
}
