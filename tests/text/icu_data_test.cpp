// ICU's data: the payload's icudt18l.dat when ICU has read nothing yet (the
// archive member, or a plain file of that name in the current directory),
// ICU's own data when that file is damaged; converters work either way.
#include "shell_command.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string run_probe(const std::string& directory) {
  return output_of("cd " + shell_quoted(directory) + " && " PROBE_PATH " 2>&1");
}

TEST(icu_data, comes_from_the_archive_member_when_no_file_is_near) {
  temporary_prefix directory;
  EXPECT_EQ(run_probe(directory.path()), "payload first; cp1250 converts\n");
}

TEST(icu_data, a_damaged_plain_file_leaves_icu_its_own_data) {
  temporary_prefix directory;
  directory.put("icudt18l.dat", "not an ICU data package");
  EXPECT_EQ(run_probe(directory.path()), "installed only; cp1250 converts\n");
}

} // namespace
