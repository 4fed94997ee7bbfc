// The window module's entries, which the program calls once it knows that
// a window is wanted.
#include "app/fx_vmo_builder.h"
#include "app/start_errors.h"
#include "app/vmo_app.h"

using namespace FX;

// One application object and the builder window, then exactly one of the
// three flows.
extern "C" __attribute__((visibility("default"))) int volmobld_run_window_flows(int argc,
                                                                                char** argv) {
  vmo_app* application = new vmo_app;
  application->init(argc, argv, true);
  // Made on every start, also when a removal flow runs instead of the wizard.
  fx_vmo_builder* builder = new fx_vmo_builder(application);
  application->create();
  if (application->uninstall_requested) {
    application->runUninstall();
  } else if (application->reboot_requested) {
    application->runRestartToBootMedium();
  } else {
    builder->show(PLACEMENT_SCREEN);
    application->runModalFor(builder);
  }
  delete application;
  return 0;
}

extern "C" __attribute__((visibility("default"))) void
volmobld_show_start_error(int argc, char** argv, const char* message) {
  remember_display(argc, argv);
  show_start_error(message);
}
