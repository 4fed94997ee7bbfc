// The build's progress window: the file copied, a bar with the per cent of
// the build's bytes, the diskette of a set and the time left, and a Stop
// button; Escape and the close button stop too.
#ifndef BUILDER_WINDOWS_BUILD_PROGRESS_WINDOW_H
#define BUILDER_WINDOWS_BUILD_PROGRESS_WINDOW_H

#include "wizard/fx_dialog.h"

#include <cstdint>

class build_progress_window : public fx_dialog {
  FXDECLARE(build_progress_window)
protected:
  FX::FXLabel* fileLabel = nullptr;  // "Kopiere Datei: %s"
  FX::FXProgressBar* bar = nullptr;  // per cent of the bytes
  FX::FXLabel* stateLabel = nullptr; // diskette N of M, time left
  FX::FXButton* stopButton = nullptr;

protected:
  build_progress_window() {}

private:
  build_progress_window(const build_progress_window&);
  build_progress_window& operator=(const build_progress_window&);

public:
  long onCmdStop(FX::FXObject*, FX::FXSelector, void*);
  long onKeyPress(FX::FXObject*, FX::FXSelector, void*);

public:
  enum { ID_STOP = FX::FXTopWindow::ID_LAST, ID_LAST };

  build_progress_window(FX::FXWindow* owner, const FX::FXchar* title, uint32_t total);

  // As high as its rows need.
  void create() override;

  void setFileText(const FX::FXString& text);
  FX::FXProgressBar* getBar() const { return bar; }
  // The bar goes on by bytes; the diskette and the time left are redrawn
  // from the build's progress.
  void advance(uint32_t bytes);
};

#endif
