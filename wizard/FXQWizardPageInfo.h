// Records the wizard dialog and its pages exchange: the page description a
// concrete wizard hands to addPage, and the parameters of a new page object.
#ifndef WIZARD_FXQWIZARDPAGEINFO_H
#define WIZARD_FXQWIZARDPAGEINFO_H

#include <fx.h>

#include <cstdint>

class FXQWizardDialog;
class FXQWizardItem;

// Page flags
enum : FX::FXuint {
  WIZPAGE_PICTURE = 0x01,    /// Picture layout: banner strip at the left, no header
  WIZPAGE_KEEP = 0x02,       /// Page object and container survive leaving the page
  WIZPAGE_BACKSKIP = 0x04,   /// Back from this page skips WIZPAGE_SKIPPABLE history entries
  WIZPAGE_SKIPPABLE = 0x08,  /// History entries of this page may be skipped
  WIZPAGE_CONTINUE = 0x10,   /// Next reads "&Fortsetzen" instead of "&Weiter >"
  WIZPAGE_VERTICAL = 0x20000 /// Choose page: vertical top frame instead of a matrix
};

// Page kinds
enum : FX::FXuchar {
  WIZPAGE_CHOOSE = 0, /// FXQWizardChoosePage built from the items
  WIZPAGE_CLASS = 1,  /// Instance of pageClass, without items
  WIZPAGE_CLASS_ITEMS /// Instance of pageClass that also gets the items
};

// A title or subtitle with this value is asked of the page itself.
inline const char16_t* const WIZPAGE_ASK_PAGE =
    reinterpret_cast<const char16_t*>(static_cast<std::intptr_t>(-1));

// Description of one page; addPage copies it.
struct FXQWizardPageInfo {
  FX::FXint id = -1;
  FX::FXuchar kind = WIZPAGE_CHOOSE;
  const char16_t* title = u"";    // catalogue text, or WIZPAGE_ASK_PAGE
  const char16_t* subtitle = u""; // catalogue text, or WIZPAGE_ASK_PAGE
  FX::FXColor backColor = FXRGB(255, 255, 255);
  FX::FXColor textColor = FXRGB(0, 0, 0);
  FX::FXuint flags = 0;
  FX::FXint userData = 0;
  const FX::FXMetaClass* pageClass = nullptr;
  FXQWizardItem* items = nullptr; // owned by the dialog once added
};

// Sent with ID_PAGE_INIT to a new page object.
struct FXQWizardPageParams {
  FX::FXint id;
  FX::FXComposite* container;
  FXQWizardDialog* dialog;
  FX::FXSelector message;
  FX::FXuint flags;
  FX::FXint userData;
};

#endif
