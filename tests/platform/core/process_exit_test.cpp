// Programs ending through their normal exit with handles open, under
// valgrind (in the sanitized build, under AddressSanitizer, which valgrind
// cannot run): nothing the layer made is touched after it is gone, whatever
// kind of handle the program made first.
#include "floppy_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace floppy_tools;

namespace {

#ifdef VOLMOBLD_SANITIZED
const char checker[] = "";
#else
const char checker[] = "valgrind -q --error-exitcode=99 --leak-check=no ";
#endif

class process_exit_test : public ::testing::TestWithParam<const char*> {};

TEST_P(process_exit_test, open_handles_at_exit_touch_nothing_freed) {
  temporary_prefix prefix; // a default machine of its own, made by the probe
  command_result ended = run("VOLMOBLD_PREFIX=" + shell_quoted(prefix.path() + "/machine") +
                             " timeout -s KILL 300 " + checker + EXIT_PROBE " " + GetParam());
  EXPECT_EQ(ended.status, 0) << ended.output;
}

INSTANTIATE_TEST_SUITE_P(first_handle, process_exit_test,
                         ::testing::Values("search", "device", "file"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
