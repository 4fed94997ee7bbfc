// The entry routine: one application object, the builder window, the
// single-instance check, then exactly one of the three flows.
#include "app/command_line.h"
#include "app/fx_vmo_builder.h"
#include "app/vmo_app.h"

using namespace FX;

int main(int argc, char* argv[]) {
  if (std::optional<int> status = handle_command_line(argc, argv))
    return *status;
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
