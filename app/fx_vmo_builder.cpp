#include "app/fx_vmo_builder.h"

using namespace FX;

FXIMPLEMENT(fx_vmo_builder, fx_builder_wizard, nullptr, 0)

fx_vmo_builder::fx_vmo_builder(fx_builder_app* app) : fx_builder_wizard(app) {}

FXColor fx_vmo_builder::accentColor() const {
  return FXRGB(0, 102, 51);
}
