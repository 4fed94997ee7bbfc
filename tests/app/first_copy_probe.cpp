// A running copy of the program's application class that shows a window but
// runs no modal loop. Ends normally on SIGTERM.
#include "app/vmo_app.h"

#include <csignal>

using namespace FX;

int main(int argc, char* argv[]) {
  vmo_app* application = new vmo_app;
  application->init(argc, argv, true);
  FXMainWindow* window = new FXMainWindow(application, "first copy without a modal window", nullptr,
                                          nullptr, DECOR_TITLE | DECOR_BORDER, 0, 0, 300, 100);
  application->create();
  application->addSignal(SIGTERM, application, FXApp::ID_QUIT);
  window->show(PLACEMENT_SCREEN);
  int code = application->run();
  delete application;
  return code;
}
