// The diskette builder's application: knows whether an installer runs it.
#ifndef BUILDER_WINDOWS_FX_BUILDER_APP_H
#define BUILDER_WINDOWS_FX_BUILDER_APP_H

#include "wizard/FXKorvaneApp.h"

class fx_builder_app : public FXKorvaneApp {
public:
  fx_builder_app(const FX::FXString& name, const FX::FXString& vendor,
                 const FX::FXchar* class_prefix);

  // After the toolkit has taken its own options out of the arguments, sets
  // under_install_flag when any remaining argument is "under_install" and
  // media_flag when one is "-media".
  void init(int& argc, char** argv, bool connect = true) override;

  // Setup mode: the wizard runs as one step of an installation.
  bool under_install_flag = false;
  // The wizard offers every boot medium on a page of its own; setup mode
  // never does.
  bool media_flag = false;
};

// The running application, published by the builder window's constructor.
extern fx_builder_app* builder_application;

#endif
