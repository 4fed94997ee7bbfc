// One diskette build as its own process, for build_diskette_bench: the
// builder's application on the display, build_diskette onto drive A of the
// machine in $VOLMOBLD_PREFIX, and a normal exit. A box that shows up is
// answered with Cancel and the run fails, since a blank diskette needs none.
#include "builder/build_diskette.h"
#include "builder/windows/fx_builder_app.h"
#include "wizard/FXMessageBox.h"

#include <cstdio>
#include <cstring>

using namespace FX;

namespace {

class box_refuser : public FXObject {
  FXDECLARE(box_refuser)
public:
  enum { ID_TICK = 1 };
  box_refuser() { FXApp::instance()->addTimeout(this, ID_TICK, 10); }
  long onTimeout(FXObject*, FXSelector, void*) {
    FXApp::instance()->addTimeout(this, ID_TICK, 10);
    FXWindow* modal = FXApp::instance()->getModalWindow();
    if (modal && modal->shown()) {
      ++refused;
      modal->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    }
    return 1;
  }
  int refused = 0;
};

FXDEFMAP(box_refuser)
box_refuser_map[] = {
    FXMAPFUNC(SEL_TIMEOUT, box_refuser::ID_TICK, box_refuser::onTimeout),
};
FXIMPLEMENT(box_refuser, FXObject, box_refuser_map, ARRAYNUMBER(box_refuser_map))

} // namespace

int main(int argc, char** argv) {
  // "--start-only": the same process without the build, to tell start-up
  // from building.
  bool start_only = argc > 1 && strcmp(argv[1], "--start-only") == 0;
  fx_builder_app app("build_once", FXString::null, nullptr);
  app.init(argc, argv);
  app.create();
  if (start_only)
    return 0;
  builder_application = &app;
  box_refuser refuser;
  bool made = build_diskette("A:\\");
  if (!made || refuser.refused)
    fprintf(stderr, "build_once: the build failed or asked something\n");
  return made && !refuser.refused ? 0 : 1;
}
