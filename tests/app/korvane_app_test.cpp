// What the application object offers inside one process: the bold font, the
// main-window pointer, and the hidden window's answer in modal loops.
#include "app/vmo_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

using namespace FX;

namespace {

vmo_app* application = nullptr;

// One application per process, made once the tests run (listing them needs
// no display).
class application_environment : public testing::Environment {
public:
  void SetUp() override {
    // No copy of the program elsewhere on the display may answer this one.
    // Made before any test runs, so no test's own folder can hold it.
    std::string pattern = std::string(std::getenv("HOME")) + "/run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    runtime_dir = pattern;
    setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
    static char name[] = "korvane_app_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    application = new vmo_app;
    application->init(argc, argv, false);
    ASSERT_TRUE(application->openDisplay()) << "the test needs an X server";
    application->create();
  }
  void TearDown() override {
    delete application;
    std::filesystem::remove_all(runtime_dir);
  }

private:
  std::string runtime_dir;
};

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new application_environment);

// Runs an action from inside the toolkit's event loop.
class timed_action : public FXObject {
  FXDECLARE(timed_action)
public:
  enum { ID_RUN = 1 };
  explicit timed_action(std::function<void()> action) : action_(std::move(action)) {}
  void arm() { application->addTimeout(this, ID_RUN, 10); }
  long onRun(FXObject*, FXSelector, void*) {
    action_();
    return 1;
  }

protected:
  timed_action() = default;

private:
  std::function<void()> action_;
};

// clang-format off
FXDEFMAP(timed_action) timed_action_map[] = {
  FXMAPFUNC(SEL_TIMEOUT, timed_action::ID_RUN, timed_action::onRun),
};
// clang-format on
FXIMPLEMENT(timed_action, FXObject, timed_action_map, ARRAYNUMBER(timed_action_map))

HWND modal_window_answer() {
  HWND hidden = FindWindowA("BUILDERFX_DUMMY_APPLICATION_WINDOW", nullptr);
  return reinterpret_cast<HWND>(SendMessageA(hidden, WM_ACTIVATE, 0, 0));
}

HWND handle_of(FXWindow* window) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(window->id()));
}

TEST(korvane_app, BoldFontIsTheNormalFontInBold) {
  FXFont* bold = application->getBoldFont();
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(application->getBoldFont(), bold);
  EXPECT_NE(bold->id(), 0u) << "made after the application was created, so created at once";
  FXFontDesc normal_description, bold_description;
  application->getNormalFont()->getFontDesc(normal_description);
  bold->getFontDesc(bold_description);
  EXPECT_STREQ(bold_description.face, normal_description.face);
  EXPECT_EQ(bold_description.size, normal_description.size);
  // Weight 700: FOX 1.6 counts weights in tens.
  EXPECT_EQ(bold_description.weight, static_cast<FXuint>(FXFont::Bold));
  EXPECT_EQ(bold->getActualWeight(), static_cast<FXuint>(FXFont::Bold));
}

TEST(korvane_app, MainWindowIsTheRootWindowUnlessOneRegistered) {
  EXPECT_EQ(application->getMainWindow(), application->getRootWindow());
  FXMainWindow window(application, "main");
  application->setMainWindow(&window);
  EXPECT_EQ(application->getMainWindow(), &window);
  application->setMainWindow(nullptr);
  EXPECT_EQ(application->getMainWindow(), application->getRootWindow());
}

TEST(korvane_app, HiddenWindowAnswersWithTheInnermostModalWindow) {
  EXPECT_EQ(modal_window_answer(), nullptr) << "no modal loop runs";
  FXDialogBox* outer = new FXDialogBox(application, "outer");
  FXDialogBox* inner = new FXDialogBox(outer, "inner");
  FXMenuPane* popup = new FXMenuPane(outer);
  outer->create();
  inner->create();
  popup->create();
  HWND in_outer = nullptr, in_inner = nullptr, in_popup = handle_of(outer);

  timed_action in_popup_loop([&] {
    in_popup = modal_window_answer();
    application->stopModal(popup);
  });
  timed_action in_inner_loop([&] {
    in_inner = modal_window_answer();
    application->stopModal(inner);
  });
  timed_action in_outer_loop([&] {
    in_outer = modal_window_answer();
    in_inner_loop.arm();
    application->runModalFor(inner);
    popup->popup(nullptr, 0, 0);
    in_popup_loop.arm();
    application->runPopup(popup);
    popup->popdown();
    application->stopModal(outer);
  });
  in_outer_loop.arm();
  application->runModalFor(outer);

  EXPECT_EQ(in_outer, handle_of(outer));
  EXPECT_EQ(in_inner, handle_of(inner));
  EXPECT_EQ(in_popup, nullptr) << "a popup's loop is no modal window";
  EXPECT_EQ(modal_window_answer(), nullptr);
  delete popup;
  delete inner;
  delete outer;
}

} // namespace
