// A wizard and a page class whose decisions the tests script, and which
// record what the dialog asks of them; and the fixture of tests that drive one.
#ifndef TESTS_WIZARD_TEST_WIZARD_H
#define TESTS_WIZARD_TEST_WIZARD_H

#include "wizard/FXQWizardDialog.h"
#include "wizard/FXQWizardPage.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class test_wizard : public FXQWizardDialog {
public:
  static const FX::FXuint DEFAULT_OPTIONS = FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_CLOSE |
                                            WIZARD_BACK | WIZARD_NEXT | WIZARD_CANCEL;

  explicit test_wizard(FX::FXuint opts = DEFAULT_OPTIONS);

  // Adds a page described by info with the given id.
  void add(FX::FXint id, FXQWizardPageInfo info = FXQWizardPageInfo());

  std::map<int, int> next_page;      // current page -> the page Next shows; missing: -1
  std::map<int, int> prepare_answer; // page -> answer of preparePage; missing: 1
  std::map<int, FX::FXString> next_caption_on_entry; // set by enteringPage
  bool allow_back = true;
  bool allow_close = true;
  long command_answer = 1; // answer to the pages' SEL_COMMAND notifications

  struct notification {
    FX::FXuint type;
    FX::FXint current;
    void* data;
  };
  std::vector<notification> notifications;
  std::vector<std::string> events; // "enter 1", "prepare 2", "finish", ...

  FX::FXint getNextPage(FX::FXint current) override;
  void onFinish() override;
  void onHelp() override { events.push_back("help"); }
  FX::FXint reservedQuery() override { return 0; }
  FX::FXint preparePage(FX::FXint number) override;
  bool canGoBack(FX::FXint number) override;
  bool canClose() override;
  void enteringPage(FX::FXint number) override;
  void leavingPage(FX::FXint number) override;
  void pageCreated(FX::FXint number) override;
  long onPageUpdate(FX::FXObject* sender, FX::FXint current, void* ptr) override;
  long onPageCommand(FX::FXObject* sender, FX::FXint current, void* ptr) override;
  long onPageChanged(FX::FXObject* sender, FX::FXint current, void* ptr) override;

  FX::FXSwitcher* page_switcher() const { return switcher; }
  FX::FXPacker* picture_frame() const { return pictureFrame; }
  FX::FXPacker* header_frame() const { return headerFrame; }
  FX::FXPacker* header_bar() const { return headerBar; }
  bool history_empty() const { return history == nullptr; }
};

// How a scripted page behaves, by page id.
struct page_script {
  bool can_next = true;
  bool can_back = true;
  bool can_cancel = true;
  bool veto_close = false;
  bool init_succeeds = true;
  const char* title = nullptr; // answered to ID_PAGE_TITLE when set
  int made = 0;                // page objects made for this id
  int released = 0;            // ID_PAGE_RELEASE received
};

// A page class (kind WIZPAGE_CLASS) that follows its script and shows a label.
class test_page : public FXQWizardPage {
  FXDECLARE(test_page)
protected:
  test_page() {}

public:
  static std::map<int, page_script> scripts;

  long onClose(FX::FXObject*, FX::FXSelector, void*);

  bool initPage(const FXQWizardPageParams* params) override;
  void releasePage() override;
  bool canNext() override { return scripts[pageId].can_next; }
  bool canBack() override { return scripts[pageId].can_back; }
  bool canCancel() override { return scripts[pageId].can_cancel; }
  bool getTitle(FX::FXString* title) override;
};

// A page description for a test_page.
FXQWizardPageInfo scripted_page(FX::FXuint flags = 0);

// A test of a wizard that it makes itself. The page scripts start empty;
// the wizard goes when the test ends.
class wizard_test : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Clicks Next or Back and handles what follows.
  void next();
  void back();

  test_wizard* wizard = nullptr;
};

#endif
