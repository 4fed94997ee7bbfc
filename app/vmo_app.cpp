#include "app/vmo_app.h"

#include "builder/command_switches.h"
#include "setup/uninstall_flow.h"

#include <cstdint>

using namespace FX;

namespace {

enum flow_switch { uninstall_switch, reboot_switch };

} // namespace

vmo_app::vmo_app() : fx_builder_app("builder", "", "BUILDER") {}

void vmo_app::init(int& argc, char** argv, bool connect) {
  fx_builder_app::init(argc, argv, connect);
  int requested = first_switch(argc, argv, {"-uninstall", "-reboot"});
  uninstall_requested = requested == uninstall_switch;
  reboot_requested = requested == reboot_switch;
}

HWND vmo_app::activeModalWindow(WPARAM) {
  FXWindow* modal = getModalWindow();
  if (getModality() != MODAL_FOR_WINDOW || !modal)
    return nullptr;
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(modal->id()));
}

// The removal's message boxes belong to the root window; the wizard stays hidden.
void vmo_app::runUninstall() {
  runUninstallFlow(getRootWindow());
}

// The restart question is not built yet; the process ends normally.
void vmo_app::runRestartToBootMedium() {}
