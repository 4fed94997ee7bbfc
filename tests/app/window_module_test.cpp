// Where the program looks for its window module when it cannot read its own
// path: nowhere. A module in the working directory or where the install
// directory would lie from there is never loaded.
#include "app/window_module.h"
#include "language/own_text.h"
#include "platform/host/host_calls.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

ssize_t unreadable_link(const char*, char*, size_t) {
  errno = EACCES;
  return -1;
}

TEST(window_module, without_the_programs_own_path_nothing_is_loaded) {
  const fs::path dir = empty_test_folder();
  fs::create_directories(dir / "work");
  fs::create_directories(dir / "lib");
  for (const fs::path& place : {dir / "work", dir / "lib"})
    fs::copy_file(STAND_IN_MODULE, place / window_module_name);
  fs::current_path(dir / "work");
  platform::host_calls().readlink = unreadable_link;
  char program[] = "volmobld";
  char* argv[] = {program, nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_window_flows(1, argv), 1) << "a stand-in module ran";
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string why = std::string("(volmobld-window.so): ") +
                          own_text("the program's own path is unknown") + "\n";
  EXPECT_EQ(said.rfind("volmobld: ", 0), 0u) << said;
  EXPECT_EQ(said.substr(said.size() - std::min(said.size(), why.size())), why) << said;
}

} // namespace
