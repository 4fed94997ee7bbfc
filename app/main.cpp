// The entry routine: one application object, the builder window, the
// single-instance check, then exactly one of the three flows.
#include "app/command_line.h"
#include "app/fx_vmo_builder.h"
#include "app/start_errors.h"
#include "app/vmo_app.h"
#include "platform/machine/machine.h"

#include <cstdio>
#include <cstring>

using namespace FX;

namespace {

// The machine is read before every other static of the program: the
// catalogue needs it to find the program file. A broken one is kept for
// main() to report, where the toolkit can show it; until then the computer's
// root as the only drive lets the catalogue load.
class early_machine {
public:
  early_machine() {
    platform::machine m;
    platform::machine_error error;
    if (platform::machine::load(platform::machine::default_prefix(), &m, &error)) {
      platform::machine::make_current(std::move(m));
      return;
    }
    failure = "volmobld: " + platform::describe(error) + "\n";
    platform::machine_config root_only;
    root_only.drives['Z' - 'A'] = {platform::drive_kind::fixed, "/"};
    platform::machine::make_current(
        platform::machine::with_config(platform::machine::default_prefix(), root_only));
  }

  std::string failure;
};

early_machine machine_at_start __attribute__((init_priority(101)));

// --build and --check run to their end without a window (getopt_long takes
// any unambiguous start of a long option): what they say stays on stderr,
// as it comes.
bool runs_without_a_window(int argc, char** argv) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const size_t length = std::strlen(argv[i]);
    for (const char* option : {"--build", "--check"})
      if (length >= 3 && length <= std::strlen(option) &&
          std::strncmp(argv[i], option, length) == 0)
        return true;
  }
  return false;
}

// The command line's and the machine's complaints, on stderr and, for a
// program that would show a window, on screen.
std::optional<int> take_command_line(int& argc, char** argv) {
  const bool windowless = runs_without_a_window(argc, argv);
  remember_display(argc, argv);
  if (!machine_at_start.failure.empty()) {
    std::fputs(machine_at_start.failure.c_str(), stderr);
    if (!windowless)
      show_start_error(machine_at_start.failure);
    return 2;
  }
  if (windowless)
    return handle_command_line(argc, argv);
  stderr_copy said;
  std::optional<int> status = handle_command_line(argc, argv);
  std::string complaint = said.finish();
  if (status && *status != 0 && !complaint.empty())
    show_start_error(complaint);
  return status;
}

} // namespace

int main(int argc, char* argv[]) {
  if (std::optional<int> status = take_command_line(argc, argv))
    return *status;
  vmo_app* application = new vmo_app;
  application->init(argc, argv, true);
  // Made on every start, also when a removal flow runs instead of the wizard.
  fx_vmo_builder* builder = new fx_vmo_builder(application);
  application->create();
  if (application->uninstall_requested) {
    application->runUninstall();
  } else if (application->reboot_requested) {
    application->runRestartToBootMedium();
  } else {
    builder->show(PLACEMENT_SCREEN);
    application->runModalFor(builder);
  }
  delete application;
  return 0;
}
