// The application base: an FXApp that refuses to run twice and offers the
// bold font, the main-window pointer and ending every wait-cursor level.
#ifndef WIZARD_FXKORVANEAPP_H
#define WIZARD_FXKORVANEAPP_H

#include "platform/win32/win32_windows.h"

#include <fx.h>

#include <memory>
#include <vector>

class FXKorvaneApp : public FX::FXApp {
  FXDECLARE_ABSTRACT(FXKorvaneApp)
public:
  enum { ID_PENDING_MESSAGES = FX::FXApp::ID_LAST, ID_LAST };

  // Name and vendor go to FXApp unchanged. With a class prefix the hidden
  // window class is the prefix followed by "FX_DUMMY_APPLICATION_WINDOW" and
  // a second copy gives way to the first; without one there is no guard.
  FXKorvaneApp(const FX::FXString& name, const FX::FXString& vendor, const FX::FXchar* classPrefix);
  ~FXKorvaneApp() override;

  // Gives way to a running copy that shows a modal window (the process ends
  // with exit code 1), creates the windows, then the hidden window.
  void create() override;
  void destroy() override;

  virtual void onCreated();
  virtual void onDestroying();
  // The window a running copy shows modally, or null; asked by a second copy.
  virtual HWND activeModalWindow(WPARAM wparam);
  // In a second copy that brought the first one's window up, just before it
  // ends: the place to say so.
  virtual void onGivingWay();

  // The normal font's face and size in bold (weight 700, FXFont::Bold in
  // FOX 1.6's tens); made on first use.
  FX::FXFont* getBoldFont();

  // The desktop's scale (see FXQScale.h), read once the display is open;
  // the normal font grows by it then. 1 before.
  double getScale();

  // Makes the normal and the bold font a step smaller, for a window that
  // would not fit on the screen at the desktop's scale; false when they are
  // as small as text may get.
  bool shrinkFonts();

  // The window that owns the program's message boxes: the registered one,
  // else the root window.
  FX::FXWindow* getMainWindow() const;
  void setMainWindow(FX::FXWindow* window) { mainWindow = window; }

  // Ends the wait cursor at every nesting level at once.
  void endAllWaitCursors();

  // The class every top-level window of the program gives the window
  // manager (WM_CLASS name and class); the toolkit's settings keep the
  // application name. Empty: the toolkit's own class.
  const FX::FXString& getWindowClass() const { return windowClass; }
  void setWindowClass(const FX::FXString& name) { windowClass = name; }

  // The program's icon for the window manager: the pixels of a picture
  // already at the desktop's scale, as _NET_WM_ICON wants them (width,
  // height, then ARGB rows); empty: none.
  const std::vector<unsigned long>& getWindowIcon() const { return windowIcon; }
  void setWindowIcon(FX::FXImage* picture);

  long onPendingMessages(FX::FXObject*, FX::FXSelector, void*);

protected:
  // The toolkit's dispatch, then the focus of the program's windows (see
  // FXQWindowFocus.h).
  bool dispatchEvent(FX::FXRawEvent& event) override;

private:
  static LRESULT WINAPI hiddenWindowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam);
  void giveWayToRunningCopy();
  void createHiddenWindow();
  void destroyHiddenWindow();

  HWND hidden_window = nullptr;
  std::unique_ptr<char[]> window_class_name;
  FX::FXFont* boldFont = nullptr;
  FX::FXWindow* mainWindow = nullptr;
  double scale = 0; // 0: not read yet
  FX::FXString windowClass;
  std::vector<unsigned long> windowIcon;
};

#endif
