// The entry routine: the command line, then either a command that runs on
// the terminal or the window module with one of the three flows.
#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/stderr_copy.h"
#include "app/window_module.h"
#include "payload/catalogue.h"
#include "payload/missing_payload.h"
#include "platform/machine/machine.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// The machine is read before every other static of the program: the
// catalogue needs it to find the program file. A broken one is kept for
// main() to report, where a box can show it; until then the computer's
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

// Whether an argument before "--" names one of the options (getopt_long
// takes any unambiguous start of a long option).
bool names_option(int argc, char** argv, std::initializer_list<const char*> options) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const size_t length = std::strlen(argv[i]);
    for (const char* option : options)
      if (length >= 3 && length <= std::strlen(option) &&
          std::strncmp(argv[i], option, length) == 0)
        return true;
  }
  return false;
}

// --build and --check run to their end without a window: what they say
// stays on stderr, as it comes.
bool runs_without_a_window(int argc, char** argv) {
  return names_option(argc, argv, {"--build", "--check"});
}

// Without its catalogue the program can still answer --help and --version,
// which speak its own texts; anything else ends here, saying in one line
// what is missing and what to do.
bool ends_without_catalogue(int argc, char** argv) {
  if (catalogue_loaded() || names_option(argc, argv, {"--help", "--version"}))
    return false;
  const std::string why = missing_payload_line();
  if (!why.empty())
    std::fprintf(stderr, "volmobld: %s\n", why.c_str());
  return true;
}

// The command line's and the machine's complaints, on stderr and, for a
// program that would show a window, on screen.
std::optional<int> take_command_line(int& argc, char** argv) {
  const bool windowless = runs_without_a_window(argc, argv);
  // The box goes to the display the arguments as given name.
  const std::vector<char*> given(argv, argv + argc);
  if (!machine_at_start.failure.empty()) {
    std::fputs(machine_at_start.failure.c_str(), stderr);
    if (!windowless)
      show_start_error_box(given, machine_at_start.failure);
    return failure; // the job cannot be done; the command line may be right
  }
  if (windowless)
    return handle_command_line(argc, argv);
  stderr_copy said;
  std::optional<int> status = handle_command_line(argc, argv);
  std::string complaint = said.finish();
  if (status && *status != 0 && !complaint.empty())
    show_start_error_box(given, complaint);
  return status;
}

} // namespace

int main(int argc, char* argv[]) {
  if (ends_without_catalogue(argc, argv))
    return catalogue_failure_status;
  if (std::optional<int> status = take_command_line(argc, argv))
    return *status;
  return run_window_flows(argc, argv);
}
