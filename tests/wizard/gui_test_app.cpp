// The application of the wizard's GUI tests, made before the first test.
// Kept apart from the helpers so that tests of other modules can bring their
// own application class.
#include "gui_test_support.h"

#include <gtest/gtest.h>

using namespace FX;

namespace {

wizard_test_app* wizard_application = nullptr;

class gui_environment : public ::testing::Environment {
public:
  void SetUp() override {
    wizard_application = new wizard_test_app;
    static char name[] = "wizard_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wizard_application->init(argc, argv, false);
    ASSERT_TRUE(wizard_application->openDisplay()) << "these tests need an X display";
    wizard_application->create();
  }
  void TearDown() override {
    delete wizard_application;
    wizard_application = nullptr;
  }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new gui_environment);

} // namespace

wizard_test_app::wizard_test_app() : FXKorvaneApp("wizard_test", FXString::null, nullptr) {}

void wizard_test_app::exit(FXint) {
  ++quit_requests;
}

wizard_test_app* test_app() {
  return wizard_application;
}
