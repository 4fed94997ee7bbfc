// The program is two files: the executable, which runs the terminal's
// commands without loading the toolkit or X11, and the window module, which
// it loads for a window. What the dynamic loader reads (readelf) and loads
// (LD_DEBUG) tells.
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// The toolkit's and the X Window System's libraries, and the module.
const std::regex window_library(R"(libFOX|libX[a-z0-9]*\.so|libxcb|libGL|volmobld-window)");
// The system bus's and udev's libraries, loaded only when a device asks.
const std::regex system_service_library(R"(libsystemd|libudev)");

std::vector<std::string> matching_lines(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? end : end - at);
    if (std::regex_search(line, pattern))
      lines.push_back(line);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

class program_layout : public ::testing::Test {
protected:
  void SetUp() override {
    dir = empty_test_folder();
    make_recording_default_machine();
  }

  fs::path dir;
};

TEST_F(program_layout, the_executable_needs_no_window_library_and_the_module_the_toolkit) {
  const std::string needed = output_of("readelf -d '" + std::string(VOLMOBLD_PATH) + "'");
  ASSERT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
  EXPECT_EQ(matching_lines(needed, window_library), std::vector<std::string>()) << needed;
  EXPECT_EQ(matching_lines(needed, system_service_library), std::vector<std::string>()) << needed;
  const std::string module_needed = output_of("readelf -d '" + std::string(WINDOW_MODULE) + "'");
  EXPECT_NE(module_needed.find("libFOX"), std::string::npos) << module_needed;
}

// Every library the run loads, as the dynamic loader reports it.
TEST_F(program_layout, the_terminal_commands_load_no_window_or_system_service_library) {
  const std::string image = shell_quoted((dir / "a.img").string());
  const struct {
    const char* name;
    std::string arguments;
  } runs[] = {
      {"version", "--version"},
      {"help", "--help"},
      {"build", "--build --quiet --floppy " + image},
      {"check", "--check --floppy " + image},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    // DISPLAY stays set: a display at hand must not draw the toolkit in.
    command_result loaded = run_command("LD_DEBUG=libs '" + std::string(VOLMOBLD_PATH) + "' " +
                                        r.arguments + " 2>&1 >/dev/null");
    EXPECT_EQ(loaded.status, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("calling init: "), std::string::npos) << loaded.output;
    EXPECT_EQ(matching_lines(loaded.output, window_library), std::vector<std::string>());
    EXPECT_EQ(matching_lines(loaded.output, system_service_library), std::vector<std::string>());
  }
}

// A copy of the program without its module, or beside a damaged one, says
// so and fails instead of crashing. The module is looked for only where the
// program lies, never in the working directory.
TEST_F(program_layout, a_window_run_without_its_module_says_so_and_fails) {
  fs::path program = dir / "volmobld";
  fs::copy_file(VOLMOBLD_PATH, program);
  fs::path working = dir / "working";
  fs::create_directories(working);
  fs::copy_file(WINDOW_MODULE, working / "volmobld-window.so");
  const struct {
    const char* name;
    const char* module_bytes; // null: no module beside the program
    const char* said;
  } cases[] = {
      {"missing", nullptr,
       "volmobld: cannot load the program's windows (volmobld-window.so): "
       "not found\n"},
      {"damaged", "not a shared object",
       "volmobld: cannot load the program's windows "
       "(volmobld-window.so): "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "volmobld-window.so");
    if (c.module_bytes)
      std::ofstream(dir / "volmobld-window.so") << c.module_bytes;
    command_result run =
        run_command("cd '" + working.string() + "' && VOLMOBLD_LANGUAGE=en LD_LIBRARY_PATH=. '" +
                    program.string() + "' 2>&1");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.rfind(c.said, 0), 0u) << run.output;
  }
}

} // namespace
