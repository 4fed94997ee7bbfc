/*
 * Implements the scripted wizard and page declared in test_wizard.h. Each hook the dialog calls
 * looks up the test's maps, or the page's script by page id, and answers from them, with a default
 * when there is no entry. Most hooks also append a line to events or notifications, so a test can
 * check which hooks ran and in what order. Page scripts sit in a static map keyed by id, so they
 * outlive page objects being made and released, and operator[] creates a default script for any id
 * first asked about. The fixture clears that map before each test and deletes the wizard after it.
 */
#include "test_wizard.h"

#include "gui_test_support.h"

using namespace FX;

test_wizard::test_wizard(FXuint opts)
    : FXQWizardDialog(test_app(), "Test", nullptr, nullptr, nullptr, opts, 10, 10, 530, 0, 4, 4) {}

// The id given here overrides any id already in info, so one description can be added under
// several ids, as the header test does with its asking page.
void test_wizard::add(FXint id, FXQWizardPageInfo info) {
  info.id = id;
  addPage(info);
}

FXint test_wizard::getNextPage(FXint number) {
  auto found = next_page.find(number);
  return found == next_page.end() ? -1 : found->second;
}

void test_wizard::onFinish() {
  events.push_back("finish");
}

FXint test_wizard::preparePage(FXint number) {
  events.push_back("prepare " + std::to_string(number));
  auto found = prepare_answer.find(number);
  // A page with no entry prepares with 1; tests put 0 or a negative number here to change what
  // Next does.
  return found == prepare_answer.end() ? 1 : found->second;
}

bool test_wizard::canGoBack(FXint) {
  return allow_back;
}

bool test_wizard::canClose() {
  return allow_close;
}

void test_wizard::enteringPage(FXint number) {
  events.push_back("enter " + std::to_string(number));
  auto found = next_caption_on_entry.find(number);
  if (found != next_caption_on_entry.end())
    getNextButton()->setText(found->second);
}

void test_wizard::leavingPage(FXint number) {
  events.push_back("leave " + std::to_string(number));
}

void test_wizard::pageCreated(FXint number) {
  events.push_back("created " + std::to_string(number));
}

long test_wizard::onPageUpdate(FXObject*, FXint number, void* ptr) {
  notifications.push_back({SEL_UPDATE, number, ptr});
  return 1;
}

long test_wizard::onPageCommand(FXObject*, FXint number, void* ptr) {
  notifications.push_back({SEL_COMMAND, number, ptr});
  // The value goes back to the dialog as the result of the page's command notification, so a test
  // can change what it reports.
  return command_answer;
}

long test_wizard::onPageChanged(FXObject*, FXint number, void* ptr) {
  notifications.push_back({SEL_CHANGED, number, ptr});
  return 1;
}

std::map<int, page_script> test_page::scripts;

FXDEFMAP(test_page)
test_page_map[] = {
    FXMAPTYPE(SEL_CLOSE, test_page::onClose),
};

FXIMPLEMENT(test_page, FXQWizardPage, test_page_map, ARRAYNUMBER(test_page_map))

long test_page::onClose(FXObject*, FXSelector, void*) {
  // A nonzero answer means the page handled SEL_CLOSE, which the dialog tests use as a page's veto
  // on closing.
  return scripts[pageId].veto_close;
}

bool test_page::initPage(const FXQWizardPageParams* params) {
  // The base initialisation runs first, and made counts every attempt, failed ones included; a
  // failing page gets no label.
  FXQWizardPage::initPage(params);
  page_script& script = scripts[pageId];
  ++script.made;
  if (!script.init_succeeds)
    return false;
  new FXLabel(container, FXStringVal(pageId, 10));
  return true;
}

void test_page::releasePage() {
  ++scripts[pageId].released;
}

bool test_page::getTitle(FXString* title) {
  const char* text = scripts[pageId].title;
  if (text)
    *title = text;
  return text != nullptr;
}

FXQWizardPageInfo scripted_page(FXuint flags) {
  FXQWizardPageInfo info;
  info.kind = WIZPAGE_CLASS;
  info.pageClass = FXMETACLASS(test_page);
  info.flags = flags;
  return info;
}

void wizard_test::SetUp() {
  test_page::scripts.clear();
}

void wizard_test::TearDown() {
  // settle() after the delete lets events left by the destroyed windows be handled before the next
  // test starts.
  delete wizard;
  settle();
}

void wizard_test::next() {
  click(wizard->getNextButton());
  settle();
}

void wizard_test::back() {
  click(wizard->getBackButton());
  settle();
}
