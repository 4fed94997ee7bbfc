// The one status or progress dialog of a build.
#include "builder/windows/build_dialogs.h"

#include "builder/windows/build_progress_window.h"
#include "builder/build_texts.h"
#include "builder/windows/fx_builder_app.h"
#include "wizard/fx_dialog.h"

#include <chrono>

#include <X11/Xlib.h>
#include <poll.h>

using namespace FX;

namespace {

// A window manager frames and maps a new window in a few milliseconds; a
// display that takes longer than this leaves the window to be painted later.
constexpr std::chrono::milliseconds map_patience{2000};
constexpr int server_wait_ms = 10;
// Rounds of event handling and repainting until nothing is left; a bound,
// not a wait.
constexpr int paint_rounds = 8;

FXWindow* progress_owner = nullptr;
fx_dialog* dialog = nullptr;
FXLabel* label = nullptr;
build_progress_window* progress_window = nullptr;

// The application's own loop stops at the first exposure it saves for
// later, so events run round after round while any are pending. In setup
// mode the progress dialog is the modal window while they run.
void run_pending_events() {
  FXApp* app = builder_application;
  for (int round = 0; round < paint_rounds * 64 && app->peekEvent(); ++round) {
    if (progress_window && builder_application->under_install_flag)
      app->runModalWhileEvents(dialog);
    else
      app->runWhileEvents();
  }
}

// The build holds the thread until its next dialog call, so layout and
// every exposure the server has sent are dealt with now and the drawing
// reaches the server before the build goes on.
void paint_now() {
  FXApp* app = builder_application;
  for (int round = 0; round < paint_rounds; ++round) {
    run_pending_events();
    app->repaint(); // waits for the server and paints the exposures it sent
    if (!app->peekEvent())
      break;
  }
  app->flush(true);
}

bool is_viewable(Display* display, FXWindow* window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window->id(), &attributes) &&
         attributes.map_state == IsViewable;
}

// Shown but not yet on screen until the window manager, if any, has mapped
// it; its exposures follow the mapping.
void wait_until_viewable(FXWindow* window) {
  Display* display = static_cast<Display*>(builder_application->getDisplay());
  const auto end = std::chrono::steady_clock::now() + map_patience;
  while (!is_viewable(display, window) && std::chrono::steady_clock::now() < end) {
    run_pending_events();
    pollfd server{ConnectionNumber(display), POLLIN, 0};
    poll(&server, 1, server_wait_ms);
  }
}

// What the dialog covered, the wizard in setup mode, is painted again.
void close_dialog() {
  if (!dialog)
    return;
  dialog->hide();
  delete dialog;
  dialog = nullptr;
  label = nullptr;
  progress_window = nullptr;
  paint_now();
}

FXWindow* dialog_owner() {
  return progress_owner ? progress_owner : message_owner();
}

void show_dialog() {
  dialog->create();
  dialog->show(PLACEMENT_SCREEN);
  builder_application->flush(true);
  wait_until_viewable(dialog);
  paint_now();
}

} // namespace

void set_progress_owner(FXWindow* owner) {
  progress_owner = owner;
}

FXWindow* message_owner() {
  return builder_application->getMainWindow();
}

void fx_build_dialogs::show_status(const std::string& title, const std::string& text) {
  close_dialog();
  dialog = new fx_dialog(dialog_owner(), title.c_str());
  label = new FXLabel(dialog, text.c_str());
  show_dialog();
}

void fx_build_dialogs::show_progress(const std::string& title, uint32_t total) {
  close_dialog();
  progress_window = new build_progress_window(dialog_owner(), title.c_str(), total);
  dialog = progress_window;
  show_dialog();
}

void fx_build_dialogs::advance_progress(uint32_t bytes) {
  if (progress_window)
    progress_window->advance(bytes);
  paint_now();
}

void fx_build_dialogs::show_copying(const char* source_name) {
  if (progress_window)
    progress_window->setFileText(
        catalogue_message(build_text::copying_file, source_name).c_str());
  paint_now();
}

void fx_build_dialogs::focus_status() {
  if (dialog)
    dialog->setFocus();
  paint_now();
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
