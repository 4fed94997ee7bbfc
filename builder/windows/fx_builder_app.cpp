#include "builder/windows/fx_builder_app.h"

#include "builder/windows/build_dialogs.h"
#include "builder/command_switches.h"

fx_builder_app* builder_application = nullptr;

namespace {

fx_build_dialogs dialogs;

} // namespace

// A build in this application shows its dialogs unless it chose another face.
fx_builder_app::fx_builder_app(const FX::FXString& name, const FX::FXString& vendor,
                               const FX::FXchar* class_prefix)
    : FXKorvaneApp(name, vendor, class_prefix) {
  use_default_build_face(&dialogs);
}

void fx_builder_app::init(int& argc, char** argv, bool connect) {
  FXKorvaneApp::init(argc, argv, connect);
  under_install_flag = has_switch(argc, argv, "under_install");
  media_flag = has_switch(argc, argv, "-media");
}
