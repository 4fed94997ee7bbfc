// Stands in for the builder's wizard window until the wizard exists: a
// dialog with the program's title and a button that closes it.
#ifndef APP_BUILDER_WINDOW_STAND_IN_H
#define APP_BUILDER_WINDOW_STAND_IN_H

#include "builder/fx_builder_app.h"

#include <fx.h>

class builder_window_stand_in : public FX::FXDialogBox {
  FXDECLARE(builder_window_stand_in)
public:
  // Publishes app in builder_application, as the builder window does.
  explicit builder_window_stand_in(fx_builder_app* app);

protected:
  builder_window_stand_in() = default;
};

#endif
