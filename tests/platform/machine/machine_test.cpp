// machine.ini, the default machine and the process's machine.
#include "platform/machine/default_machine.h"
#include "platform/machine/machine.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::drive_kind;
using platform::machine;
using platform::machine_config;
using platform::machine_error;

namespace {

// The messages are compared in English here (their German is checked with
// the program's other own texts): the language is chosen at the first
// message, which comes after this.
const bool messages_in_english = setenv("VOLMOBLD_LANGUAGE", "en", 1) == 0;

struct bad_ini {
  const char* text;
  int line;
  const char* message_part;
};

const bad_ini bad_inis[] = {
    {"[system]\nfamily = nt\nfamily = 9x\n", 3, "given twice"},
    {"[system]\nfamily = nx\n", 2, "family must be 9x or nt"},
    {"[system]\ncodepage = cp-nowhere\n", 2, "code page 'cp-nowhere'"},
    {"[system]\nwindows = WINDOWS\n", 2, "full drive path"},
    {"[system]\nshutdown = maybe\n", 2, "shutdown must be allowed or denied"},
    {"[system]\nrestart = later\n", 2, "restart must be system or record"},
    {"[system]\ncolour = blue\n", 2, "unknown key 'colour'"},
    {"[sytem]\nfamily = nt\n", 1, "unknown section [sytem]"},
    {"family = nt\n", 1, "before any [section]"},
    {"[system\n", 1, "']' missing"},
    {"[ ]\n", 1, "empty section name"},
    {"[drives]\nA floppy:x.img\n", 2, "expected 'key = value'"},
    {"[drives]\n= floppy:x.img\n", 2, "key is missing"},
    {"[drives]\nAB = fixed:x\n", 2, "drive letter A to Z"},
    {"[drives]\nC = net:x\n", 2, "floppy, fixed or cdrom"},
    {"[drives]\nC = fixed\n", 2, "floppy, fixed or cdrom"},
    {"[drives]\nC = fixed:   ; nothing\n", 2, "no host path"},
    {"[drives]\nC = fixed:x\nc = fixed:y\n", 3, "given twice"},
    {"; intro\n\n[system]\n\nfamily = nt ; fine\nrestart = never\n", 6, "restart must be"},
};

TEST(machine_ini, each_bad_line_is_named_with_its_number) {
  for (const bad_ini& bad : bad_inis) {
    machine_config config;
    machine_error error;
    EXPECT_FALSE(platform::parse_machine_ini(bad.text, "/p/machine.ini", "/p", &config, &error))
        << bad.text;
    EXPECT_EQ(error.file, "/p/machine.ini");
    EXPECT_EQ(error.line, bad.line) << bad.text;
    EXPECT_NE(error.message.find(bad.message_part), std::string::npos)
        << bad.text << " gave: " << error.message;
  }
}

TEST(machine_ini, the_default_text_reads_as_the_default_machine) {
  machine_config config;
  machine_error error;
  ASSERT_TRUE(
      platform::parse_machine_ini(platform::default_machine_ini, "m.ini", "/p", &config, &error))
      << error.line << ": " << error.message;
  EXPECT_FALSE(config.family_9x);
  EXPECT_EQ(config.codepage, "utf-8");
  EXPECT_EQ(config.windows_dir, "C:\\WINDOWS");
  EXPECT_EQ(config.desktop_dir, "C:\\Desktop");
  EXPECT_TRUE(config.shutdown_allowed);
  EXPECT_TRUE(config.restart_system) << "a restart of the default machine restarts the host";
  EXPECT_EQ(config.drives[0].kind, drive_kind::floppy);
  EXPECT_EQ(config.drives[0].host_path, "/p/floppy-a.img");
  EXPECT_EQ(config.drives['C' - 'A'].kind, drive_kind::fixed);
  EXPECT_EQ(config.drives['C' - 'A'].host_path, "/p/drive_c");
  EXPECT_EQ(config.drives['Z' - 'A'].host_path, "/");
  EXPECT_EQ(config.drives['B' - 'A'].kind, drive_kind::none);
}

TEST(machine_ini, keys_sections_and_words_ignore_letter_case) {
  machine_config config;
  machine_error error;
  ASSERT_TRUE(platform::parse_machine_ini("[SYSTEM]\nFamily = 9X\nSHUTDOWN = Denied\n"
                                          "Restart = SYSTEM\nCodePage = UTF-8\n"
                                          "[Drives]\nd = CDROM:/media/cd\n",
                                          "m.ini", "/p", &config, &error))
      << error.line << ": " << error.message;
  EXPECT_TRUE(config.family_9x);
  EXPECT_FALSE(config.shutdown_allowed);
  EXPECT_TRUE(config.restart_system);
  EXPECT_EQ(config.drives['D' - 'A'].kind, drive_kind::cdrom);
  EXPECT_EQ(config.drives['D' - 'A'].host_path, "/media/cd");
}

TEST(default_machine, is_made_on_first_use_of_an_empty_prefix) {
  temporary_prefix prefix;
  std::string root = prefix.host("fresh");
  machine m;
  machine_error error;
  ASSERT_TRUE(machine::load(root, &m, &error)) << error.message;
  EXPECT_EQ(m.prefix(), root);
  EXPECT_EQ(prefix.content("fresh/machine.ini"), platform::default_machine_ini);
  EXPECT_TRUE(fs::is_directory(root + "/drive_c/WINDOWS"));
  EXPECT_TRUE(fs::is_directory(root + "/drive_c/Desktop"));
  EXPECT_EQ(m.drive_at('a').kind, drive_kind::floppy);
  EXPECT_EQ(m.drive_at('C').host_path, root + "/drive_c");
  EXPECT_EQ(m.drive_at('Z').host_path, "/");
  // Only whole files appear: no temporary names are left behind.
  for (const auto& entry : fs::directory_iterator(root))
    EXPECT_EQ(entry.path().filename().string().find(".new."), std::string::npos) << entry.path();
}

TEST(default_machine, has_a_formatted_diskette_that_mtools_reads) {
  temporary_prefix prefix;
  machine m;
  machine_error error;
  ASSERT_TRUE(machine::load(prefix.path(), &m, &error)) << error.message;
  std::string image = prefix.host("floppy-a.img");
  ASSERT_TRUE(fs::exists(image));
  EXPECT_EQ(fs::file_size(image), 1474560u);
  std::string command = "mdir -i '" + image + "' :: >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(default_machine, a_floppy_drive_without_its_image_is_not_ready) {
  temporary_prefix prefix;
  machine m;
  machine_error error;
  ASSERT_TRUE(machine::load(prefix.path(), &m, &error)) << error.message;
  fs::remove(prefix.host("floppy-a.img"));
  // The drive may mount and then find no disk, or refuse at once.
  DWORD code = 0;
  std::shared_ptr<platform::volume> floppy = m.mount('A', &code);
  platform::entry_info root;
  EXPECT_EQ(floppy ? floppy->stat("", &root) : code, static_cast<DWORD>(ERROR_NOT_READY));
  EXPECT_NE(m.mount('C', &code), nullptr);
  EXPECT_EQ(m.mount('B', &code), nullptr);
  EXPECT_EQ(code, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(default_machine, keeps_everything_that_exists) {
  temporary_prefix prefix;
  prefix.put("floppy-a.img", "my own diskette");
  prefix.put("drive_c/WINDOWS/win.ini", "[windows]\n");
  machine m;
  machine_error error;
  ASSERT_TRUE(machine::load(prefix.path(), &m, &error)) << error.message;
  EXPECT_EQ(prefix.content("floppy-a.img"), "my own diskette");
  EXPECT_EQ(prefix.content("drive_c/WINDOWS/win.ini"), "[windows]\n");
  EXPECT_TRUE(fs::is_directory(prefix.host("drive_c/Desktop")));
}

TEST(default_machine, is_not_made_where_a_machine_ini_exists) {
  temporary_prefix prefix;
  machine m = prefix.load(machine_ini("C = fixed:elsewhere\n", "9x"));
  EXPECT_TRUE(m.config().family_9x);
  EXPECT_EQ(m.drive_at('C').host_path, prefix.host("elsewhere"));
  EXPECT_FALSE(fs::exists(prefix.host("drive_c")));
  EXPECT_FALSE(fs::exists(prefix.host("floppy-a.img")));
}

TEST(default_machine, processes_starting_together_all_get_it_whole) {
  temporary_prefix prefix;
  std::string root = prefix.host("shared");
  std::vector<pid_t> children;
  for (int i = 0; i < 6; ++i) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      machine m;
      machine_error error;
      bool ok = machine::load(root, &m, &error) && m.drive_at('C').kind == drive_kind::fixed;
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(prefix.content("shared/machine.ini"), platform::default_machine_ini);
  for (const auto& entry : fs::directory_iterator(root))
    EXPECT_EQ(entry.path().filename().string().find(".new."), std::string::npos) << entry.path();
}

TEST(machine_load, an_unreadable_machine_ini_names_the_file) {
  temporary_prefix prefix;
  prefix.make_directory("machine.ini");
  machine m;
  machine_error error;
  EXPECT_FALSE(machine::load(prefix.path(), &m, &error));
  EXPECT_EQ(error.file, prefix.host("machine.ini"));
  EXPECT_EQ(error.line, 0);
  EXPECT_FALSE(error.message.empty());
}

TEST(machine_load, relative_host_paths_start_at_the_prefix) {
  temporary_prefix prefix;
  machine m =
      prefix.load(machine_ini("A = floppy:disks/a.img\nC = fixed:c\nD = cdrom:/media/cd\n"));
  EXPECT_EQ(m.drive_at('A').host_path, prefix.host("disks/a.img"));
  EXPECT_EQ(m.drive_at('c').host_path, prefix.host("c"));
  EXPECT_EQ(m.drive_at('D').host_path, "/media/cd");
}

TEST(machine_prefix, comes_from_the_environment_or_the_home_directory) {
  std::string saved_prefix = getenv("VOLMOBLD_PREFIX") ? getenv("VOLMOBLD_PREFIX") : "";
  std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
  setenv("VOLMOBLD_PREFIX", "/some/prefix", 1);
  EXPECT_EQ(machine::default_prefix(), "/some/prefix");
  unsetenv("VOLMOBLD_PREFIX");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(machine::default_prefix(), "/home/someone/.volmobld");
  setenv("VOLMOBLD_PREFIX", "relative/prefix", 1);
  EXPECT_EQ(machine::default_prefix(), fs::current_path().string() + "/relative/prefix");
  setenv("VOLMOBLD_PREFIX", saved_prefix.c_str(), 1);
  setenv("HOME", saved_home.c_str(), 1);
}

// Nothing else in this program asks for the process's machine, so the
// forked child loads it afresh.
TEST(machine_current, a_broken_machine_ini_ends_the_process_with_status_2) {
  temporary_prefix prefix;
  prefix.put("machine.ini", "[system]\nfamily = nx\n");
  EXPECT_EXIT(
      {
        setenv("VOLMOBLD_PREFIX", prefix.path().c_str(), 1);
        machine::current();
      },
      ::testing::ExitedWithCode(2),
      "^volmobld: " + prefix.host("machine.ini") + ":2: family must be 9x or nt, not 'nx'\n$");
}

} // namespace
