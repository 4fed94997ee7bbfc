// Drive paths, host paths and 8.3 names.
#include "platform/machine/drive_paths.h"
#include "platform/machine/machine.h"
#include "platform/volumes/short_names.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::drive_location;
using platform::machine;

namespace {

// C: holds D: inside it, so the longest root decides.
class drive_table : public ::testing::Test {
protected:
  void SetUp() override {
    prefix.make_directory("c/cd");
    m = prefix.load(machine_ini("A = floppy:a.img\nC = fixed:c\nD = cdrom:c/cd\nZ = fixed:/\n"));
    m.set_current_directory(drive_location{'C', "Work\\Sub"});
  }

  std::string drive_path(const std::string& host) {
    std::string out;
    EXPECT_TRUE(platform::drive_path_of_host(m, host, &out)) << host;
    return out;
  }

  temporary_prefix prefix;
  machine m;
};

struct located {
  const char* name;
  char letter;
  const char* path;
};

TEST_F(drive_table, names_become_full_locations) {
  const located cases[] = {
      {"C:\\foo\\bar", 'C', "foo\\bar"},
      {"c:/foo//bar/", 'C', "foo\\bar"},
      {"C:\\foo\\.\\bar\\..\\baz", 'C', "foo\\baz"},
      {"C:\\..\\..", 'C', ""},
      {"C:\\", 'C', ""},
      {"name.txt", 'C', "Work\\Sub\\name.txt"},
      {".", 'C', "Work\\Sub"},
      {"..", 'C', "Work"},
      {"..\\..\\..\\x", 'C', "x"},
      {"\\x", 'C', "x"},
      {"/x/y", 'C', "x\\y"},
      {"C:x", 'C', "Work\\Sub\\x"},
      {"D:x", 'D', "x"},
      {"a:\\KELVANE.SYS", 'A', "KELVANE.SYS"},
      {"C:\\file. ", 'C', "file"},
      {"Q:\\x", 'Q', "x"},
  };
  for (const located& c : cases) {
    drive_location location;
    ASSERT_TRUE(platform::locate(m, c.name, &location)) << c.name;
    EXPECT_EQ(location.letter, c.letter) << c.name;
    EXPECT_EQ(location.path, c.path) << c.name;
  }
}

TEST_F(drive_table, malformed_names_are_refused) {
  for (const char* name : {"", "C:\\a*b", "C:\\a?b", "C:\\a<b", "a|b", "C:\\a\"b", "x\ty",
                           "\\\\server\\share", "\\\\.\\A:"}) {
    drive_location location;
    EXPECT_FALSE(platform::locate(m, name, &location)) << name;
  }
}

TEST_F(drive_table, locations_print_as_drive_paths) {
  EXPECT_EQ(platform::drive_path_text(drive_location{'C', ""}), "C:\\");
  EXPECT_EQ(platform::drive_path_text(drive_location{'A', "DIR\\F.TXT"}), "A:\\DIR\\F.TXT");
}

TEST_F(drive_table, host_paths_map_by_the_longest_root) {
  std::string z_prefix = "Z:" + prefix.path();
  std::replace(z_prefix.begin(), z_prefix.end(), '/', '\\');
  EXPECT_EQ(drive_path(prefix.host("c")), "C:\\");
  EXPECT_EQ(drive_path(prefix.host("c/x/y")), "C:\\x\\y");
  EXPECT_EQ(drive_path(prefix.host("c/cd")), "D:\\");
  EXPECT_EQ(drive_path(prefix.host("c/cd/file")), "D:\\file");
  EXPECT_EQ(drive_path(prefix.host("c/missing/../y")), "C:\\y");
  EXPECT_EQ(drive_path(prefix.host("cx")), z_prefix + "\\cx");
  EXPECT_EQ(drive_path(prefix.host("a.img")), z_prefix + "\\a.img"); // floppies have no root
  EXPECT_EQ(drive_path("/"), "Z:\\");
}

TEST_F(drive_table, a_host_path_outside_every_drive_has_no_drive_path) {
  machine no_z = prefix.load(machine_ini("C = fixed:c\n"));
  std::string out;
  EXPECT_FALSE(platform::drive_path_of_host(no_z, "/usr", &out));
}

TEST_F(drive_table, host_entries_are_found_without_regard_to_letter_case) {
  prefix.put("c/Dir/File.TXT", "x");
  prefix.make_directory("c/Program Files");
  std::string host;
  ASSERT_TRUE(platform::host_path_of(m, drive_location{'C', "dir\\FILE.txt"}, &host));
  EXPECT_EQ(host, prefix.host("c/Dir/File.TXT"));
  ASSERT_TRUE(platform::host_path_of(m, drive_location{'C', "DIR\\new\\new.txt"}, &host));
  EXPECT_EQ(host, prefix.host("c/Dir/new/new.txt"));
  ASSERT_TRUE(platform::host_path_of(m, drive_location{'C', "progra~1\\x"}, &host));
  EXPECT_EQ(host, prefix.host("c/Program Files/x"));
  EXPECT_FALSE(platform::host_path_of(m, drive_location{'A', "X"}, &host));
  EXPECT_FALSE(platform::host_path_of(m, drive_location{'B', "X"}, &host));
}

TEST_F(drive_table, the_current_directory_starts_at_the_working_directory) {
  prefix.make_directory("c/Start Here");
  std::string saved = fs::current_path();
  fs::current_path(prefix.host("c/Start Here"));
  machine here = prefix.load(machine_ini("C = fixed:c\n"));
  machine nowhere = prefix.load(machine_ini("E = floppy:e.img\nF = cdrom:f\nG = fixed:g\n"));
  fs::current_path(saved);
  EXPECT_EQ(here.current_directory().letter, 'C');
  EXPECT_EQ(here.current_directory().path, "Start Here");
  // Outside every drive: the root of the first directory drive.
  EXPECT_EQ(nowhere.current_directory().letter, 'F');
  EXPECT_EQ(nowhere.current_directory().path, "");
}

TEST(short_names, valid_8_3_names_are_recognised) {
  for (const char* name : {"KELVANE.SYS", "readme.txt", "a", "README", "A_B-C~1.X", "12345678.123"})
    EXPECT_TRUE(platform::is_short_name(name)) << name;
  for (const char* name :
       {"ABCDEFGHI", "a.b.c", "name.html", ".bashrc", "a b", "x.", "", "a+b", "\xc3\xa4.txt"})
    EXPECT_FALSE(platform::is_short_name(name)) << name;
}

TEST(short_names, aliases_are_numbered_in_name_order_around_taken_names) {
  std::vector<std::string> names = {"Program Files", "readme.txt",     "Program Data",
                                    "PROGRA~1",      "Long Name.html", ".hidden"};
  std::vector<std::string> expected = {"PROGRA~3", "README.TXT",   "PROGRA~2",
                                       "PROGRA~1", "LONGNA~1.HTM", "HIDDEN~1"};
  EXPECT_EQ(platform::short_names_of(names), expected);
}

TEST(short_names, many_similar_names_get_shorter_bases) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i)
    names.push_back("abcdefghij" + std::to_string(i));
  std::vector<std::string> aliases = platform::short_names_of(names);
  // In name order: ...1, ...10, ...11, ...12, ...2, ..., so ...7 is tenth.
  EXPECT_EQ(aliases[0], "ABCDEF~1");
  EXPECT_EQ(aliases[9], "ABCDEF~2");
  EXPECT_EQ(aliases[6], "ABCDE~10");
  std::set<std::string> distinct(aliases.begin(), aliases.end());
  EXPECT_EQ(distinct.size(), aliases.size());
}

} // namespace
