#include "builder/windows/build_progress_window.h"

#include "builder/build_face.h"
#include "language/own_text.h"
#include "wizard/FXQScale.h"

#include <fxkeys.h>

using namespace FX;

namespace {

FXString joined(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty())
    return (first + second).c_str();
  return (first + ", " + second).c_str();
}

} // namespace

// The close button and Escape are the Stop button.
FXDEFMAP(build_progress_window)
build_progress_windowMap[] = {
    FXMAPFUNC(SEL_COMMAND, build_progress_window::ID_STOP, build_progress_window::onCmdStop),
    FXMAPFUNC(SEL_CLOSE, 0, build_progress_window::onCmdStop),
    FXMAPFUNC(SEL_KEYPRESS, 0, build_progress_window::onKeyPress),
};

FXIMPLEMENT(build_progress_window, fx_dialog, build_progress_windowMap,
            ARRAYNUMBER(build_progress_windowMap))

build_progress_window::build_progress_window(FXWindow* owner, const FXchar* title, uint32_t total)
    : fx_dialog(owner, title) {
  setDecorations(DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE);
  FXApp* app = owner->getApp();
  const FXint pad = fxqScaled(app, 2);
  setVSpacing(fxqScaled(app, 4));
  fileLabel = new FXLabel(this, " ", nullptr, LABEL_NORMAL | LAYOUT_FILL_X);
  bar = new FXProgressBar(this, nullptr, 0,
                          PROGRESSBAR_HORIZONTAL | PROGRESSBAR_PERCENTAGE | FRAME_SUNKEN |
                              LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT,
                          0, 0, 0, fxqScaled(app, 20), pad, pad, pad, pad);
  bar->setTotal(total);
  FXHorizontalFrame* row =
      new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  stateLabel = new FXLabel(row, " ", nullptr,
                           LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
  stopButton = new FXButton(row, own_text("&Stop"), nullptr, this, ID_STOP,
                            BUTTON_NORMAL | BUTTON_DEFAULT | BUTTON_INITIAL | LAYOUT_RIGHT |
                                LAYOUT_CENTER_Y,
                            0, 0, 0, 0,
                            fxqScaled(app, 12), fxqScaled(app, 12), fxqScaled(app, 3),
                            fxqScaled(app, 3));
  stopButton->setFocus();
}

// Its rows are measured once their fonts exist.
void build_progress_window::create() {
  fx_dialog::create();
  resize(FXMAX(getWidth(), getDefaultWidth()), getDefaultHeight());
}

void build_progress_window::setFileText(const FXString& text) {
  if (fileLabel->getText() != text)
    fileLabel->setText(text);
}

void build_progress_window::advance(uint32_t bytes) {
  bar->increment(bytes);
  const build_progress& progress = current_progress();
  if (stop_requested())
    return;
  FXString text =
      joined(progress.diskette_text(), progress.time_left_text(build_progress::clock::now()));
  if (text.empty())
    text = " ";
  if (stateLabel->getText() != text)
    stateLabel->setText(text);
}

long build_progress_window::onCmdStop(FXObject*, FXSelector, void*) {
  if (!stop_requested()) {
    request_stop();
    stopButton->disable();
    stateLabel->setText(own_text("Stopping after the current write..."));
  }
  return 1;
}

long build_progress_window::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
  if (static_cast<FXEvent*>(ptr)->code == KEY_Escape)
    return onCmdStop(sender, sel, ptr);
  return fx_dialog::onKeyPress(sender, sel, ptr);
}
