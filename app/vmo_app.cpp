#include "app/vmo_app.h"

#include "app/builder_pictures.h"

#include "builder/command_switches.h"
#include "language/own_text.h"
#include "setup/system_restart.h"
#include "setup/uninstall_flow.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"

#include <cstdint>
#include <cstdio>
#include <memory>

using namespace FX;

namespace {

enum flow_switch { uninstall_switch, reboot_switch };

// Catalogue entries
constexpr FXint restart_question = 711; // "Um Volumora auszuführen, müssen Sie ..."
constexpr FXint product_caption = 785;  // "Volumora"

} // namespace

vmo_app::vmo_app() : fx_builder_app("builder", "", "BUILDER") {
  setWindowClass("volmobld");
}

// The icon takes the desktop's scale, known once the display is open.
void vmo_app::init(int& argc, char** argv, bool connect) {
  fx_builder_app::init(argc, argv, connect);
  std::unique_ptr<FXIcon> icon(make_scaled_picture_icon(this, builder_pictures.small_icon, 0));
  setWindowIcon(icon.get());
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

void vmo_app::onGivingWay() {
  std::fprintf(stderr, "volmobld: %s\n",
               own_text("the program runs already; its window was brought to the front"));
}

// The removal's message boxes belong to the root window; the wizard stays hidden.
void vmo_app::runUninstall() {
  runUninstallFlow(getRootWindow());
}

// Whatever the answer and whether the restart could be requested, the
// program then ends normally.
void vmo_app::runRestartToBootMedium() {
  const FXuint answer = volmobld::FXMessageBox::question(getRootWindow(), MBOX_YES_NO,
                                                         fxqCatalogueText(product_caption), "%s",
                                                         fxqCatalogueText(restart_question).text());
  if (answer == MBOX_CLICKED_YES)
    restartComputer();
}
