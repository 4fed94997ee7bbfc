// ICU's data: the payload's icudt18l.dat when ICU has read nothing yet (the
// archive member, or a plain file of that name beside the program, never one
// in the working directory), ICU's own data when that file is damaged;
// converters work either way.
#include "shell_command.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The probe copied into the directory's bin, run from the directory.
std::string run_probe(const temporary_prefix& directory) {
  const fs::path program = fs::path(directory.path()) / "bin" / "icu_data_probe";
  fs::create_directories(program.parent_path());
  fs::copy_file(PROBE_PATH, program, fs::copy_options::overwrite_existing);
  return output_of("cd " + shell_quoted(directory.path()) + " && " +
                   shell_quoted(program.string()) + " 2>&1");
}

TEST(icu_data, comes_from_the_archive_member_when_no_file_is_beside_the_program) {
  temporary_prefix directory;
  EXPECT_EQ(run_probe(directory), "payload first; cp1250 converts\n");
}

TEST(icu_data, a_file_in_the_working_directory_is_never_read) {
  temporary_prefix directory;
  directory.put("icudt18l.dat", "not an ICU data package");
  EXPECT_EQ(run_probe(directory), "payload first; cp1250 converts\n");
}

TEST(icu_data, a_damaged_plain_file_beside_the_program_leaves_icu_its_own_data) {
  temporary_prefix directory;
  fs::create_directories(fs::path(directory.path()) / "bin");
  directory.put("bin/icudt18l.dat", "not an ICU data package");
  EXPECT_EQ(run_probe(directory), "installed only; cp1250 converts\n");
}

// The package is committed; its script makes it again from Debian's ICU,
// the same bytes every time.
TEST(icu_data, the_package_is_what_its_script_makes_from_the_installed_icu) {
  temporary_prefix directory;
  const std::string made = directory.host("icudt18l.dat");
  ASSERT_EQ(run_command("bash " + shell_quoted(MAKE_ICU_DATA) + " " + shell_quoted(made) + " 2>&1")
                .status,
            0);
  EXPECT_EQ(run_command("cmp " + shell_quoted(made) + " " + shell_quoted(PAYLOAD_PACKAGE)).status,
            0)
      << "run payload-files/make_icu_data.sh again";
}

} // namespace
