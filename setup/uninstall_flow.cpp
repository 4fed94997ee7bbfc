#include "setup/uninstall_flow.h"

#include "setup/deferred_deletion.h"
#include "setup/installation_removal.h"
#include "setup/system_restart.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"

using namespace FX;
using box = volmobld::FXMessageBox;

namespace {

constexpr int caption_entry = 785;      // "Volumora"
constexpr int confirm_entry = 1016;     // "Wollen Sie Volumora und alle seine Komponenten ..."
constexpr int removed_entry = 1018;     // "Die Deinstallation von Volumora wurde erfolgreich ..."
constexpr int restart_entry = 712;      // "Zum vollständigen Entfernen von Volumora muß ..."
constexpr int not_removed_entry = 1017; // "Volumora wurde nicht deinstalliert."

} // namespace

// Nothing installed: the question comes all the same, and a yes finds no
// uninstall entry and is answered with "not uninstalled".
void runUninstallFlow(FXWindow* owner) {
  FXString caption = fxqCatalogueText(caption_entry);
  if (box::question(owner, MBOX_YES_NO, caption, "%s", fxqCatalogueText(confirm_entry).text()) !=
      MBOX_CLICKED_YES)
    return;
  if (!removeInstallation()) {
    box::error(owner, MBOX_OK, caption, "%s", fxqCatalogueText(not_removed_entry).text());
    return;
  }
  box::information(owner, MBOX_OK, caption, "%s", fxqCatalogueText(removed_entry).text());
  if (restart_pending && box::question(owner, MBOX_YES_NO, caption, "%s",
                                       fxqCatalogueText(restart_entry).text()) == MBOX_CLICKED_YES)
    restartComputer();
}
