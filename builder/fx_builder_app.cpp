#include "builder/fx_builder_app.h"

#include "builder/command_switches.h"

fx_builder_app* builder_application = nullptr;

fx_builder_app::fx_builder_app(const FX::FXString& name, const FX::FXString& vendor,
                               const FX::FXchar* class_prefix)
    : FXKorvaneApp(name, vendor, class_prefix) {}

void fx_builder_app::init(int& argc, char** argv, bool connect) {
  FXKorvaneApp::init(argc, argv, connect);
  under_install_flag = has_switch(argc, argv, "under_install");
}
