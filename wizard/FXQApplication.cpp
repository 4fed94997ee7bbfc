/*
 * Both lookups check the application's metaclass before the cast; fxqApplication ends the program
 * through fxerror where fxqApplicationIfAlive would answer null.
 */
#include "wizard/FXQApplication.h"

#include "wizard/FXKorvaneApp.h"

using namespace FX;

FXKorvaneApp* fxqApplicationIfAlive(FXApp* app) {
  if (!app || !app->isMemberOf(FXMETACLASS(FXKorvaneApp)))
    return nullptr;
  return static_cast<FXKorvaneApp*>(app);
}

FXKorvaneApp* fxqApplication(FXApp* app) {
  FXKorvaneApp* korvane = fxqApplicationIfAlive(app);
  if (!korvane)
    fxerror("The wizard toolkit needs an FXKorvaneApp as its application.\n");
  return korvane;
}
