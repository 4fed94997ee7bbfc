#include "builder/volume_prompter.h"

#include "builder/build_dialogs.h"
#include "builder/build_texts.h"
#include "builder/fx_builder_app.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"

using namespace FX;

volume_prompter::volume_prompter(const char* source_name, const char* drive_path,
                                 const char* base_target_path, bool numbered)
    : source_name(source_name), drive_path(drive_path), base_target_path(base_target_path),
      numbered(numbered) {}

bool volume_prompter::prompt(uint32_t volume, uint8_t kind) {
  FXString name = base_target_path;
  if (numbered)
    name += FXStringVal(static_cast<FXuint>(volume)) + ".bin";
  if (kind != 0) {
    show_failure(kind, name.text(), source_name, drive_path);
    if (volmobld::FXMessageBox::error(
            message_owner(), MBOX_OK_CANCEL, fxqCatalogueText(build_text::error_caption), "%s",
            fxqCatalogueText(build_text::redo_diskette).text()) != MBOX_CLICKED_OK)
      return false;
  } else {
    // Escape or closing the box is the only way to say no to the next diskette.
    if (volmobld::FXMessageBox::information(
            message_owner(), MBOX_OK, fxqCatalogueText(build_text::builder_title), "%s",
            catalogue_message(build_text::next_diskette, FXStringVal(static_cast<FXuint>(volume)))
                .text()) != MBOX_CLICKED_OK)
      return false;
    focus_status();
  }
  builder_application->beginWaitCursor();
  return true;
}
