#include "wizard_inspection.h"

#include "platform/machine/machine.h"

#include <FXPNGImage.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace FX;
namespace fs = std::filesystem;

void settle() {
  FXApp* application = FXApp::instance();
  for (int round = 0; round < 50; ++round) {
    application->flush(true);
    application->runWhileEvents();
    application->forceRefresh();
  }
  application->repaint();
  application->flush(true);
}

bool is_shown(FXWindow* window) {
  FXWindow* root = window ? window->getApp()->getRootWindow() : nullptr;
  for (; window && window != root; window = window->getParent())
    if (!window->shown())
      return false;
  return true;
}

void for_each_shown(FXWindow* window, const std::function<void(FXWindow*)>& visit) {
  if (!window->shown())
    return;
  visit(window);
  for (FXWindow* child = window->getFirst(); child; child = child->getNext())
    for_each_shown(child, visit);
}

std::string clipped_text_in(FXWindow* window) {
  std::string problems;
  for_each_shown(window, [&](FXWindow* w) {
    const std::string what =
        std::string(w->getClassName()) +
        (w->isMemberOf(FXMETACLASS(FXLabel))
             ? " \"" + std::string(static_cast<FXLabel*>(w)->getText().text()) + "\""
             : std::string());
    if (w != window &&
        (w->getX() < 0 || w->getY() < 0 || w->getX() + w->getWidth() > w->getParent()->getWidth() ||
         w->getY() + w->getHeight() > w->getParent()->getHeight()))
      problems += what + " lies outside its parent\n";
    if ((w->isMemberOf(FXMETACLASS(FXLabel)) || w->isMemberOf(FXMETACLASS(FXGroupBox))) &&
        (w->getDefaultWidth() > w->getWidth() || w->getDefaultHeight() > w->getHeight()))
      problems += what + " is smaller than its text\n";
    if (w->isMemberOf(FXMETACLASS(FXText)) && static_cast<FXText*>(w)->verticalScrollBar()->shown())
      problems += what + " needs its scroll bar\n";
  });
  return problems;
}

std::vector<FXWindow*> shown_of_class(FXWindow* window, const FXMetaClass* kind) {
  std::vector<FXWindow*> found;
  for_each_shown(window, [&](FXWindow* w) {
    if (w->isMemberOf(kind))
      found.push_back(w);
  });
  return found;
}

FXint accent_pixels_in_picture(FXWindow* window, const std::string& dir, const std::string& name) {
  fs::create_directories(dir);
  const fs::path file = fs::path(dir) / (name + ".png");
  settle();
  const std::string command =
      "import -window " + std::to_string(window->id()) + " '" + file.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0)
    return -1;
  FXPNGImage picture(window->getApp());
  FXFileStream stream;
  if (!stream.open(file.c_str(), FXStreamLoad) || !picture.loadPixels(stream))
    return -1;
  FXint accent = 0;
  for (FXint y = 0; y < picture.getHeight(); ++y)
    for (FXint x = 0; x < picture.getWidth(); ++x) {
      const FXColor c = picture.getPixel(x, y);
      accent += FXREDVAL(c) < 20 && FXGREENVAL(c) > 90 && FXGREENVAL(c) < 115 &&
                FXBLUEVAL(c) > 40 && FXBLUEVAL(c) < 65;
    }
  return accent;
}

std::string use_machine_with_every_page() {
  fs::path prefix = fs::path(std::getenv("VOLMOBLD_PREFIX")) / "wizard-machine";
  fs::create_directories(prefix / "drive_c");
  std::ofstream(prefix / "machine.ini")
      << "[system]\nfamily = nt\nrestart = record\n\n[drives]\n"
         "A = floppy:a.img\nB = floppy:Übung für Anna.img\nC = fixed:drive_c\nE = floppy:e.img\n"
         "Z = cdrom:/\n";
  platform::machine m;
  platform::machine_error error;
  if (!platform::machine::load(prefix.string(), &m, &error))
    return error.message;
  platform::machine::make_current(m);
  return "";
}

void PrintTo(const mode_case& mode, std::ostream* out) {
  *out << mode.name;
}

// Caption entries: 1063 "&Weiter >", 1061 "&Fertig", 1064 "&Fortsetzen", 87 "&Neustart".
const mode_case builder_mode{"builder",
                             false,
                             781,
                             {{0, "welcome", 1063, true},
                              {2, "no-drive", 1061, true},
                              {3, "drive", 1063, false},
                              {5, "boot-device", 1063, false},
                              {6, "cd-restart", 87, true},
                              {4, "diskette", 1064, true}}};
const mode_case setup_mode{"setup",
                           true,
                           783,
                           {{2, "no-drive", 1063, false},
                            {3, "drive", 1063, false},
                            {5, "boot-device", 1063, false},
                            {6, "cd-restart", 87, true},
                            {4, "diskette", 1064, false}}};

FXDEFMAP(box_catcher) box_catcher_map[] = {FXMAPFUNC(SEL_TIMEOUT, 1, box_catcher::onTimeout)};
FXIMPLEMENT(box_catcher, FXObject, box_catcher_map, ARRAYNUMBER(box_catcher_map))

box_catcher::box_catcher(std::string dir, std::string picture_name)
    : dir(std::move(dir)), name(std::move(picture_name)) {}

long box_catcher::onTimeout(FXObject*, FXSelector, void*) {
  FXApp* application = FXApp::instance();
  FXWindow* box = application->getModalWindow();
  if (!box || !is_shown(box)) {
    application->addTimeout(this, 1, 10);
    return 1;
  }
  settle();
  title = static_cast<FXTopWindow*>(box)->getTitle();
  clipped = clipped_text_in(box);
  x = box->getX();
  y = box->getY();
  width = box->getWidth();
  height = box->getHeight();
  accent_pixels_in_picture(box, dir, name);
  box->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
  return 1;
}
