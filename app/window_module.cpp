#include "app/window_module.h"

#include "app/exit_status.h"
#include "language/own_text.h"
#include "platform/host/module_file.h"

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

const char window_module_name[] = "volmobld-window.so";

namespace {

using run_call = int (*)(int argc, char** argv);
using error_box_call = void (*)(int argc, char** argv, const char* message);

// Only where the program itself lies: beside it in a build tree, in its
// library directory once installed. Never the working directory or the
// library path, whose owner may not be the program's: without the program's
// own absolute path there is nowhere to look.
std::vector<std::string> module_candidates() {
  const std::string& program = platform::module_host_path();
  if (program.empty() || program[0] != '/')
    return {};
  const std::string directory = program.substr(0, program.rfind('/') + 1);
  return {directory + window_module_name,
          directory + VOLMOBLD_LIBRARY_DIR_FROM_PROGRAM + "/" + window_module_name};
}

// The module's entry named name; null (said on stderr) when no module loads
// or it lacks the entry.
void* window_entry(const char* name) {
  static void* module = nullptr;
  const std::vector<std::string> candidates = module_candidates();
  std::string why = candidates.empty() ? own_text("the program's own path is unknown")
                                       : own_text("not found");
  for (const std::string& path : candidates) {
    if (module)
      break;
    if (access(path.c_str(), F_OK) == 0) {
      module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module)
        why = dlerror();
    }
  }
  void* entry = module ? dlsym(module, name) : nullptr;
  if (!entry)
    std::fprintf(stderr, "volmobld: %s\n",
                 own_format("cannot load the program's windows (%s): %s", window_module_name,
                            module ? dlerror() : why.c_str())
                     .c_str());
  return entry;
}

} // namespace

int run_window_flows(int argc, char** argv) {
  auto run = reinterpret_cast<run_call>(window_entry("volmobld_run_window_flows"));
  return run ? run(argc, argv) : failure;
}

void show_start_error_box(const std::vector<char*>& arguments, const std::string& message) {
  auto show = reinterpret_cast<error_box_call>(window_entry("volmobld_show_start_error"));
  if (!show)
    return;
  std::vector<char*> argv = arguments;
  argv.push_back(nullptr);
  show(static_cast<int>(arguments.size()), argv.data(), message.c_str());
}
