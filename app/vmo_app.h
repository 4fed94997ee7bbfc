// The application object of this program: the builder, the removal of the
// installation ("-uninstall") or the restart into the boot medium ("-reboot").
#ifndef APP_VMO_APP_H
#define APP_VMO_APP_H

#include "builder/windows/fx_builder_app.h"

class vmo_app : public fx_builder_app {
public:
  // Settings under the application name "builder" with no vendor; the hidden
  // window class is "BUILDERFX_DUMMY_APPLICATION_WINDOW". Every window
  // carries the class "volmobld", which the menu entries name, and the
  // program's icon.
  vmo_app();

  // After the switches of fx_builder_app: the first of "-uninstall" and
  // "-reboot" on the command line sets its request; the other is ignored.
  void init(int& argc, char** argv, bool connect = true) override;

  // The window the toolkit currently runs a modal loop for, or null.
  HWND activeModalWindow(WPARAM wparam) override;
  // Says on stderr why this copy ends at once with status 1.
  void onGivingWay() override;

  virtual void runUninstall();
  virtual void runRestartToBootMedium();

  bool uninstall_requested = false;
  bool reboot_requested = false;
};

#endif
