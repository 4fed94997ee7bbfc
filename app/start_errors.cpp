#include "app/start_errors.h"

#include "builder/windows/fx_builder_app.h"
#include "platform/windows/display_probe.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace FX;

namespace {

// Catalogue entries
constexpr FXint error_caption = 672; // "Fehler"

std::string display_name;

} // namespace

void remember_display(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-display") == 0) {
      display_name = argv[i + 1];
      return;
    }
  const char* name = std::getenv("DISPLAY");
  display_name = name != nullptr ? name : "";
}

void show_start_error(const std::string& message) {
  if (display_name.empty() || !platform::display_can_be_opened(display_name.c_str()))
    return;
  // Settings as the program's own, no guard against a running copy: the box
  // is all this process shows.
  fx_builder_app application("builder", "", nullptr);
  std::string display = display_name;
  char* argv[] = {const_cast<char*>("volmobld"), const_cast<char*>("-display"), display.data(),
                  nullptr};
  int argc = 3;
  application.init(argc, argv, true);
  application.create();
  // The program's name before each line is for a terminal, not for a box.
  const std::string own_name = "volmobld: ";
  std::string text;
  for (size_t at = 0; at < message.size();) {
    size_t end = message.find('\n', at);
    std::string line = message.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? message.size() : end + 1;
    if (line.rfind(own_name, 0) == 0)
      line.erase(0, own_name.size());
    if (!line.empty())
      text += (text.empty() ? "" : "\n") + line;
  }
  volmobld::FXMessageBox::error(application.getRootWindow(), MBOX_OK,
                                fxqCatalogueText(error_caption), "%s", text.c_str());
}
