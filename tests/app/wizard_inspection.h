// What the tests of the program's windows look for, in the process that
// shows them: widgets that lie outside their parent or are smaller than
// their text, descriptions that need their scroll bar, and pictures of the
// windows as X shows them; the wizard's pages in both modes, and a responder
// that pictures and checks a modal box from inside its loop.
#ifndef TESTS_APP_WIZARD_INSPECTION_H
#define TESTS_APP_WIZARD_INSPECTION_H

#include <fx.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Events and layouts of the application until nothing is left to do.
void settle();

// True when the window and all its ancestors are shown.
bool is_shown(FX::FXWindow* window);

void for_each_shown(FX::FXWindow* window, const std::function<void(FX::FXWindow*)>& visit);

// What of window's shown widgets is clipped, one line a widget.
std::string clipped_text_in(FX::FXWindow* window);

std::vector<FX::FXWindow*> shown_of_class(FX::FXWindow* window, const FX::FXMetaClass* kind);

// The window as X shows it, by ImageMagick, kept as dir/name.png; the
// picture's pixels of the accent colour FXRGB(0,102,51), -1 when it cannot
// be read back.
FX::FXint accent_pixels_in_picture(FX::FXWindow* window, const std::string& dir,
                                   const std::string& name);

struct page_case {
  FX::FXint id;
  const char* picture;
  FX::FXint next_caption; // catalogue entry
  bool picture_layout;
};

struct mode_case {
  const char* name;
  bool setup;
  FX::FXint title;
  std::vector<page_case> pages;
};

// Makes current a machine with every page's reason: three floppy drives,
// one of them named outside ASCII, and a CD it was started from; it records
// restart requests. What went wrong, or nothing.
std::string use_machine_with_every_page();

void PrintTo(const mode_case& mode, std::ostream* out);

// Every page of each mode on a machine with three floppy drives, started
// from a CD, in the order a user meets them.
extern const mode_case builder_mode;
extern const mode_case setup_mode;

// Runs when a modal box is up: pictures it as dir/name.png, checks it and
// cancels it from inside its loop.
class box_catcher : public FX::FXObject {
  FXDECLARE(box_catcher)
public:
  box_catcher() = default;
  box_catcher(std::string dir, std::string picture_name);
  long onTimeout(FX::FXObject*, FX::FXSelector, void*);

  std::string dir, name;
  FX::FXString title;
  std::string clipped = "not shown";
  FX::FXint x = 0, y = 0, width = 0, height = 0;
};

#endif
