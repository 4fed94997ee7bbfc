#include "wizard/FXKorvaneApp.h"

#include "platform/windows/host_events.h"
#include "wizard/FXQScale.h"
#include "wizard/FXQWindowFocus.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace FX;

namespace {

constexpr size_t class_name_size = 256;
constexpr const char* class_name_suffix = "FX_DUMMY_APPLICATION_WINDOW";

// FOX keeps the wait-cursor depth to itself and ending it past zero does
// nothing, so ending more levels than any caller nests ends them all.
constexpr int deepest_wait_cursor_nesting = 1024;

void appendCapped(char* buffer, const char* part) {
  std::strncat(buffer, part, class_name_size - 1 - std::strlen(buffer));
}

bool isMinimised(const WINDOWPLACEMENT& placement) {
  // Windows reports a minimised window as SW_SHOWMINIMIZED, never SW_MINIMIZE.
  return placement.showCmd == SW_MINIMIZE || placement.showCmd == SW_SHOWMINIMIZED;
}

} // namespace

// clang-format off
FXDEFMAP(FXKorvaneApp) FXKorvaneAppMap[] = {
  FXMAPFUNC(SEL_IO_READ, FXKorvaneApp::ID_PENDING_MESSAGES, FXKorvaneApp::onPendingMessages),
};
// clang-format on

FXIMPLEMENT_ABSTRACT(FXKorvaneApp, FXApp, FXKorvaneAppMap, ARRAYNUMBER(FXKorvaneAppMap))

FXKorvaneApp::FXKorvaneApp(const FXString& name, const FXString& vendor, const FXchar* classPrefix)
    : FXApp(name, vendor) {
  if (classPrefix) {
    window_class_name.reset(new char[class_name_size]());
    appendCapped(window_class_name.get(), classPrefix);
    appendCapped(window_class_name.get(), class_name_suffix);
  }
}

FXKorvaneApp::~FXKorvaneApp() {
  destroyHiddenWindow();
  delete boldFont;
}

void FXKorvaneApp::create() {
  if (window_class_name)
    giveWayToRunningCopy();
  getScale();
  FXApp::create();
  onCreated();
  if (window_class_name)
    createHiddenWindow();
}

void FXKorvaneApp::destroy() {
  destroyHiddenWindow();
  onDestroying();
  FXApp::destroy();
}

void FXKorvaneApp::onCreated() {}

void FXKorvaneApp::onDestroying() {}

HWND FXKorvaneApp::activeModalWindow(WPARAM) {
  return nullptr;
}

double FXKorvaneApp::getScale() {
  if (scale == 0 && getDisplay()) {
    scale = fxqScaleFrom(XResourceManagerString(static_cast<Display*>(getDisplay())),
                         std::getenv("GDK_SCALE"));
    if (scale != 1.0) {
      FXFontDesc description;
      getNormalFont()->getFontDesc(description);
      description.size = static_cast<FXushort>(std::lround(description.size * scale));
      getNormalFont()->setFontDesc(description);
    }
  }
  return scale == 0 ? 1.0 : scale;
}

bool FXKorvaneApp::dispatchEvent(FXRawEvent& event) {
  const bool dispatched = FXApp::dispatchEvent(event);
  fxqFollowFocusEvent(this, event);
  return dispatched;
}

namespace {
// FOX sizes fonts in tenths of a point.
const FXushort SMALLEST_FONT_SIZE = 60;
const double FONT_STEP = 0.95;

bool shrink(FXFont* font) {
  FXFontDesc description;
  font->getFontDesc(description);
  if (description.size <= SMALLEST_FONT_SIZE)
    return false;
  description.size = FXMAX(SMALLEST_FONT_SIZE,
                           static_cast<FXushort>(std::floor(description.size * FONT_STEP)));
  const bool created = font->id() != 0;
  if (created)
    font->destroy();
  font->setFontDesc(description);
  if (created)
    font->create();
  return true;
}
} // namespace

bool FXKorvaneApp::shrinkFonts() {
  const bool shrunk = shrink(getNormalFont());
  if (boldFont)
    shrink(boldFont);
  return shrunk;
}

FXFont* FXKorvaneApp::getBoldFont() {
  getScale();
  if (!boldFont) {
    FXFontDesc description;
    getNormalFont()->getFontDesc(description);
    description.weight = FXFont::Bold;
    boldFont = new FXFont(this, description);
    if (getRootWindow()->id())
      boldFont->create();
  }
  return boldFont;
}

FXWindow* FXKorvaneApp::getMainWindow() const {
  return mainWindow ? mainWindow : getRootWindow();
}

void FXKorvaneApp::setWindowIcon(FXImage* picture) {
  windowIcon.clear();
  const FXColor* pixels = picture ? picture->getData() : nullptr;
  if (!pixels || picture->getWidth() < 1 || picture->getHeight() < 1)
    return;
  const FXint count = picture->getWidth() * picture->getHeight();
  windowIcon.reserve(2 + count);
  windowIcon.push_back(static_cast<unsigned long>(picture->getWidth()));
  windowIcon.push_back(static_cast<unsigned long>(picture->getHeight()));
  for (FXint i = 0; i < count; ++i) {
    const FXColor c = pixels[i];
    windowIcon.push_back((static_cast<unsigned long>(FXALPHAVAL(c)) << 24) |
                         (static_cast<unsigned long>(FXREDVAL(c)) << 16) |
                         (static_cast<unsigned long>(FXGREENVAL(c)) << 8) | FXBLUEVAL(c));
  }
}

void FXKorvaneApp::endAllWaitCursors() {
  for (int level = 0; level < deepest_wait_cursor_nesting; ++level)
    endWaitCursor();
}

long FXKorvaneApp::onPendingMessages(FXObject*, FXSelector, void*) {
  platform::DispatchPendingMessages();
  return 1;
}

// A running copy that shows a modal window gets it back to the front and
void FXKorvaneApp::onGivingWay() {}

// this copy ends; one with nothing to show lets this copy start.
void FXKorvaneApp::giveWayToRunningCopy() {
  HWND runningCopy = FindWindowA(window_class_name.get(), nullptr);
  if (!runningCopy)
    return;
  HWND modalWindow = reinterpret_cast<HWND>(SendMessageA(runningCopy, WM_ACTIVATE, 0, 0));
  if (!modalWindow)
    return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(modalWindow, &placement)) {
    if (isMinimised(placement))
      ShowWindow(modalWindow, SW_RESTORE);
    SetForegroundWindow(modalWindow);
  }
  onGivingWay();
  std::exit(1);
}

void FXKorvaneApp::createHiddenWindow() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_SAVEBITS;
  windowClass.lpfnWndProc = &FXKorvaneApp::hiddenWindowProcedure;
  windowClass.cbWndExtra = 4;
  windowClass.lpszClassName = window_class_name.get();
  RegisterClassExA(&windowClass);
  hidden_window = CreateWindowExA(0, window_class_name.get(), nullptr, 0, 0, 0, 0, 0, nullptr,
                                  nullptr, nullptr, this);
  int messages = platform::PendingMessagesFd();
  if (hidden_window && messages >= 0)
    addInput(messages, INPUT_READ, this, ID_PENDING_MESSAGES);
}

void FXKorvaneApp::destroyHiddenWindow() {
  if (!hidden_window)
    return;
  int messages = platform::PendingMessagesFd();
  if (messages >= 0)
    removeInput(messages, INPUT_READ);
  DestroyWindow(hidden_window);
  hidden_window = nullptr;
}

LRESULT WINAPI FXKorvaneApp::hiddenWindowProcedure(HWND window, UINT message, WPARAM wparam,
                                                   LPARAM lparam) {
  switch (message) {
  case WM_CREATE: {
    auto* creation = reinterpret_cast<CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    return 0;
  }
  case WM_ACTIVATE:
    if (auto* app = reinterpret_cast<FXKorvaneApp*>(GetWindowLongPtrA(window, GWL_USERDATA)))
      return reinterpret_cast<LRESULT>(app->activeModalWindow(wparam));
    break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}
