// The window module's entries, which the program calls once it knows that
// a window is wanted.
#include "app/fx_vmo_builder.h"
#include "app/start_errors.h"
#include "app/vmo_app.h"

using namespace FX;

// One application object, then exactly one of the three flows. The builder
// window is made for the wizard alone: the other two show only boxes.
extern "C" __attribute__((visibility("default"))) int volmobld_run_window_flows(int argc,
                                                                                char** argv) {
  vmo_app* application = new vmo_app;
  application->init(argc, argv, true);
  const bool wizard = !application->uninstall_requested && !application->reboot_requested;
  fx_vmo_builder* builder = wizard ? new fx_vmo_builder(application) : nullptr;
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
