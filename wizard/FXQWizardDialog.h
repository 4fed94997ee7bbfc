// The frame of every wizard: one page at a time inside a fixed frame, with a
// picture strip or a header, and Back, Next and Cancel below.
#ifndef WIZARD_FXQWIZARDDIALOG_H
#define WIZARD_FXQWIZARDDIALOG_H

#include "wizard/FXQWizardPageInfo.h"
#include "wizard/FXQWrapLabel.h"

#include <fx.h>

class FXQWizardPage;
struct FXQWizardHistoryEntry;

// Wizard dialog options
enum : FX::FXuint {
  WIZARD_HELP = 0x10000000,  /// Help button
  WIZARD_BACK = 0x20000000,  /// Back button
  WIZARD_NEXT = 0x40000000,  /// Next button
  WIZARD_CANCEL = 0x80000000 /// Cancel button
};

// One added page: its description and, while it exists, its page object.
struct FXQWizardPageNode {
  FXQWizardPageInfo info;
  FX::FXint number;        // page number last looked up for it
  FX::FXPacker* container; // the page's widgets live in here
  FXQWizardPage* page;
  FXQWizardPageNode* next;
};

class FXQWizardDialog : public FX::FXDialogBox {
  FXDECLARE_ABSTRACT(FXQWizardDialog)
protected:
  FX::FXIcon* bannerIcon = nullptr;
  FX::FXIcon* headerIcon = nullptr;
  FX::FXIcon* logoIcon = nullptr;
  FX::FXButton* cancelButton = nullptr;
  FX::FXButton* nextButton = nullptr;
  FX::FXButton* backButton = nullptr;
  FX::FXButton* helpButton = nullptr;
  FX::FXSwitcher* switcher = nullptr;
  FX::FXLabel* bannerLabel = nullptr;
  FX::FXPacker* pictureFrame = nullptr;
  FX::FXPacker* headerFrame = nullptr;
  FX::FXLabel* headerPictureLabel = nullptr;
  FX::FXLabel* logoLabel = nullptr;
  FXQWrapLabel* titleLabel = nullptr;
  FXQWrapLabel* subtitleLabel = nullptr;
  FX::FXPacker* bannerStrip = nullptr;
  FX::FXPacker* headerBar = nullptr;
  FX::FXPacker* headerTextFrame = nullptr;
  FX::FXint current = -1;
  FXQWizardPageNode* pages = nullptr;
  FXQWizardHistoryEntry* history = nullptr;

protected:
  FXQWizardDialog() {}

private:
  FXQWizardDialog(const FXQWizardDialog&);
  FXQWizardDialog& operator=(const FXQWizardDialog&);
  void buildButtonBar(FX::FXComposite* parent, FX::FXuint opts);
  void buildPictureFrame();
  void buildHeaderFrame();
  FX::FXint measureButtonWidth();
  FX::FXObject* currentPageObject() const;
  bool buildPage(FXQWizardPageNode* node);
  void leavePage(FXQWizardPageNode* node);
  void releasePage(FXQWizardPageNode* node);
  FXQWizardPageNode* shownPage() const;
  void fitTallestPage();
  FX::FXint roomInWorkArea();
  void fitWorkArea();
  void showMeasuredHeader(FXQWizardPageNode* node);
  FX::FXint settledHeight();
  void enterPage(FXQWizardPageNode* node, FX::FXint number);
  void keepKeyboardFocus();
  void showHeaderText(const char16_t* text, FX::FXSelector query, FXQWrapLabel* label);
  bool pushHistory(FX::FXint number);
  void popHistory();
  FXQWizardHistoryEntry* findHistory(FX::FXint number) const;
  bool requestClose();

public:
  long onMap(FX::FXObject*, FX::FXSelector, void*);
  long onClose(FX::FXObject*, FX::FXSelector, void*);
  long onCmdHelp(FX::FXObject*, FX::FXSelector, void*);
  long onCmdBack(FX::FXObject*, FX::FXSelector, void*);
  long onCmdNext(FX::FXObject*, FX::FXSelector, void*);
  long onCmdCancel(FX::FXObject*, FX::FXSelector, void*);
  long onCmdPageTitle(FX::FXObject*, FX::FXSelector, void*);
  long onCmdPageSubtitle(FX::FXObject*, FX::FXSelector, void*);
  long onUpdPage(FX::FXObject*, FX::FXSelector, void*);
  long onCmdPage(FX::FXObject*, FX::FXSelector, void*);
  long onChgPage(FX::FXObject*, FX::FXSelector, void*);

public:
  enum {
    ID_BACK = FX::FXDialogBox::ID_LAST, /// Back button; the back request to the page
    ID_NEXT,                            /// Next button; the next request to the page
    ID_PAGE_QUERY,                      /// Page query, answered by the page
    ID_PAGE_ENTER,                      /// Sent to a page after it became current
    ID_PAGE_LEAVE,                      /// Sent to the current page before it is left
    ID_PAGE_TITLE,                      /// Ask the current page for its title (FXString*)
    ID_PAGE_SUBTITLE,                   /// Ask the current page for its subtitle (FXString*)
    ID_PAGE_INIT,                       /// Initialise a new page (FXQWizardPageParams*)
    ID_PAGE_RELEASE,                    /// Sent to a page object just before it is deleted
    ID_HELP,                            /// Help command
    ID_LAST
  };
  // A page's notifications arrive with its page id added to ID_PAGE_FIRST.
  enum { ID_PAGE_FIRST = 10065, ID_PAGE_LAST = 20065 };

public:
  // Takes ownership of the three pictures; registers itself as the
  // application's main window.
  FXQWizardDialog(FX::FXApp* a, const FX::FXString& title, FX::FXIcon* bannerIcon,
                  FX::FXIcon* headerIcon, FX::FXIcon* logoIcon, FX::FXuint opts, FX::FXint x,
                  FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint hs, FX::FXint vs);

  // Creates the windows and takes the height of the tallest choose page.
  void create() override;
  void destroy() override;
  // Grows the window when its page needs more height than it has.
  void layout() override;
  // The window's size is fixed: the window manager learns each new one.
  void position(FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h) override;
  void resize(FX::FXint w, FX::FXint h) override;
  // Shows the window placed as asked, kept inside the work area.
  void show(FX::FXuint placement) override;
  using FX::FXDialogBox::show;

  // Adds a page description; the dialog owns its items from now on.
  FXQWizardPageNode* addPage(const FXQWizardPageInfo& info);

  // The node of the page with that number, or null.
  FXQWizardPageNode* findPage(FX::FXint number);

  // Leaves the page on screen and shows page number; -1 only leaves, and
  // the current number becomes -1. False when that page cannot be shown;
  // the current page then stays.
  bool showPage(FX::FXint number);

  FX::FXint getCurrentPage() const { return current; }
  FX::FXButton* getNextButton() const { return nextButton; }
  FX::FXButton* getBackButton() const { return backButton; }
  FX::FXButton* getCancelButton() const { return cancelButton; }
  FX::FXButton* getHelpButton() const { return helpButton; }
  FXQWrapLabel* getTitleLabel() const { return titleLabel; }
  FXQWrapLabel* getSubtitleLabel() const { return subtitleLabel; }

  // The page Next shows after current; -1 finishes the wizard.
  virtual FX::FXint getNextPage(FX::FXint current) = 0;
  // The page Back shows; by default from the history.
  virtual FX::FXint getPrevPage(FX::FXint current);
  virtual FX::FXint getPageId(FX::FXint number);
  virtual void onFinish() = 0;
  virtual void onHelp();
  // Header, colours, layout and button captions for the page of node.
  virtual void updateFrame(FXQWizardPageNode* node);
  virtual FX::FXint reservedQuery() = 0;
  virtual FXQWizardPage* createPage(FXQWizardPageNode* node);
  virtual long onPageUpdate(FX::FXObject* sender, FX::FXint current, void* ptr);
  virtual long onPageCommand(FX::FXObject* sender, FX::FXint current, void* ptr);
  virtual long onPageChanged(FX::FXObject* sender, FX::FXint current, void* ptr);
  // 1 shows the page, 0 stops, a negative answer shows page -answer instead.
  virtual FX::FXint preparePage(FX::FXint number);
  virtual bool canGoBack(FX::FXint number);
  virtual void enteringPage(FX::FXint number);
  virtual void leavingPage(FX::FXint number);
  virtual void pageCreated(FX::FXint number);
  virtual bool canClose();

  ~FXQWizardDialog() override;
};

#endif
