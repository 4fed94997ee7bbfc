// The builder window this program shows: the builder wizard in Volumora's green.
#ifndef APP_FX_VMO_BUILDER_H
#define APP_FX_VMO_BUILDER_H

#include "app/fx_builder_wizard.h"

class fx_vmo_builder : public fx_builder_wizard {
  FXDECLARE(fx_vmo_builder)
protected:
  fx_vmo_builder() {}

private:
  fx_vmo_builder(const fx_vmo_builder&);
  fx_vmo_builder& operator=(const fx_vmo_builder&);

public:
  explicit fx_vmo_builder(fx_builder_app* app);

  FX::FXColor accentColor() const override;
};

#endif
