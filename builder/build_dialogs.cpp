// The one status or progress dialog of a build.
#include "builder/build_dialogs.h"

#include "builder/build_texts.h"
#include "builder/fx_builder_app.h"
#include "wizard/fx_dialog.h"

using namespace FX;

namespace {

FXWindow* progress_owner = nullptr;
fx_dialog* dialog = nullptr;
FXLabel* label = nullptr;
FXProgressBar* bar = nullptr;

// In setup mode the progress dialog is the modal window while events run.
void run_pending_events() {
  FXApp* app = builder_application;
  if (bar && builder_application->under_install_flag)
    app->runModalWhileEvents(dialog);
  else
    app->runWhileEvents();
}

void close_dialog() {
  if (!dialog)
    return;
  dialog->hide();
  delete dialog;
  dialog = nullptr;
  label = nullptr;
  bar = nullptr;
  builder_application->runWhileEvents();
}

void open_dialog(const FXString& title, const FXString& text) {
  close_dialog();
  FXWindow* owner = progress_owner ? progress_owner : message_owner();
  dialog = new fx_dialog(owner, title.text());
  label = new FXLabel(dialog, text);
}

void show_dialog() {
  dialog->create();
  dialog->show(PLACEMENT_SCREEN);
  run_pending_events();
}

} // namespace

void set_progress_owner(FXWindow* owner) {
  progress_owner = owner;
}

FXWindow* message_owner() {
  return builder_application->getMainWindow();
}

void fx_build_dialogs::show_status(const FXString& title, const FXString& text) {
  open_dialog(title, text);
  show_dialog();
}

void fx_build_dialogs::show_progress(const FXString& title, uint32_t total) {
  open_dialog(title, " ");
  bar = new FXProgressBar(dialog, nullptr, 0,
                          PROGRESSBAR_HORIZONTAL | FRAME_SUNKEN | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT,
                          0, 0, 0, 20, 2, 2, 2, 2);
  bar->setTotal(total);
  show_dialog();
}

void fx_build_dialogs::advance_progress(uint32_t bytes) {
  if (bar)
    bar->increment(bytes);
  run_pending_events();
}

void fx_build_dialogs::show_copying(const char* source_name) {
  if (label)
    label->setText(catalogue_message(build_text::copying_file, source_name));
  run_pending_events();
}

void fx_build_dialogs::focus_status() {
  if (dialog)
    dialog->setFocus();
  run_pending_events();
}

void fx_build_dialogs::close_status() {
  close_dialog();
}

void fx_build_dialogs::begin_work() {
  builder_application->beginWaitCursor();
}

void fx_build_dialogs::end_work() {
  builder_application->endAllWaitCursors();
}
