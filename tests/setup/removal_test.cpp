// The removal on machines of the test's own, both families: real
// directories, a real registry.reg, WININIT.INI as 9x leaves it. The
// deferred-deletion state and the wide-call table live once per process, so
// every case runs in a fresh one.
#include "temporary_machine.h"

#include "platform/win32.h"
#include "setup/deferred_deletion.h"
#include "setup/installation_removal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char uninstall_key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Volumora";

template <class F> void in_fresh_process(F check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [&] {
    check();
    exit(::testing::Test::HasFailure() ? 1 : 0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// An installation footprint: the registry values, both directories with
// files, the desktop shortcut, and things around that must stay.
class installed_machine {
public:
  installed_machine(const std::string& family, const std::string& program_dir,
                    const std::string& working_dir = "C:\\Volumora Daten") {
    platform::machine::make_current(prefix.load(machine_ini("C = fixed:c\nZ = fixed:/\n", family)));
    prefix.put("c/Programme/Volumora/volmobld.exe", "program");
    prefix.put("c/Programme/Volumora/readme.txt", "readme");
    prefix.put("c/Programme/Volumora/.profile", "dot file");
    prefix.put("c/Volumora Daten/daten.txt", "data");
    prefix.put("c/Desktop/Volumora.lnk", "shortcut");
    prefix.put("c/Desktop/Other.lnk", "someone else's");
    prefix.put("c/WINDOWS/win.ini", "[windows]\r\n");
    prefix.put("c/keep.txt", "not ours");
    prefix.put("c/Programme/Other/other.exe", "another program");
    set_text(uninstall_key, "ProgramDir", program_dir);
    set_text(uninstall_key, "WorkingDir", working_dir);
    set_text("SOFTWARE\\TESSAROM\\AUTORUN", "730915", "x");
    set_text("SOFTWARE\\TESSAROM\\AUTORUN", "other", "stays");
  }

  static void set_text(const char* key_path, const char* name, const std::string& text) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  static bool value_exists(const char* key_path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  }

  static std::u16string pending_operations() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
      return u"";
    char16_t data[512] = {};
    DWORD size = sizeof data;
    RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, nullptr,
                     reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return std::u16string(data, size / 2);
  }

  // The program's own file as the running program holds it.
  HANDLE hold_program_file() {
    return CreateFileA("C:\\Programme\\Volumora\\volmobld.exe", GENERIC_READ, FILE_SHARE_READ,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  }

  bool exists(const std::string& relative) const { return fs::exists(prefix.host(relative)); }

  temporary_prefix prefix;
};

void expect_outside_untouched(const installed_machine& m) {
  EXPECT_EQ(m.prefix.content("c/keep.txt"), "not ours");
  EXPECT_EQ(m.prefix.content("c/WINDOWS/win.ini"), "[windows]\r\n");
  EXPECT_EQ(m.prefix.content("c/Desktop/Other.lnk"), "someone else's");
  EXPECT_EQ(m.prefix.content("c/Programme/Other/other.exe"), "another program");
  EXPECT_TRUE(installed_machine::value_exists("SOFTWARE\\TESSAROM\\AUTORUN", "other"));
}

TEST(removal, nt_running_from_the_program_directory_defers_file_and_directory) {
  in_fresh_process([] {
    installed_machine m("nt", "C:\\Programme\\Volumora");
    m.prefix.put("c/Programme/Other/other.exe", "");
    fs::remove_all(m.prefix.host("c/Programme/Other"));
    HANDLE running = m.hold_program_file();
    ASSERT_NE(running, INVALID_HANDLE_VALUE);

    EXPECT_TRUE(removeInstallation());
    EXPECT_TRUE(restart_pending);
    EXPECT_EQ(pending_in_directory, 1);
    EXPECT_FALSE(installed_machine::value_exists(uninstall_key, "ProgramDir"));
    EXPECT_FALSE(installed_machine::value_exists("SOFTWARE\\TESSAROM\\AUTORUN", "730915"));
    EXPECT_TRUE(installed_machine::value_exists("SOFTWARE\\TESSAROM\\AUTORUN", "other"));
    EXPECT_FALSE(m.exists("c/Desktop/Volumora.lnk"));
    EXPECT_FALSE(m.exists("c/Programme/Volumora/readme.txt"));
    EXPECT_TRUE(m.exists("c/Programme/Volumora/volmobld.exe"));
    EXPECT_TRUE(m.exists("c/Programme/Volumora/.profile")); // neither deleted nor counted
    EXPECT_FALSE(m.exists("c/Volumora Daten"));
    // The file with "replace" (5), the directories with flag 4 only; the
    // climb stops below the drive's root.
    const char16_t expected[] = u"\\??\\C:\\Programme\\Volumora\\volmobld.exe\0\0"
                                u"\\??\\C:\\Programme\\Volumora\0\0"
                                u"\\??\\C:\\Programme\0\0";
    EXPECT_EQ(installed_machine::pending_operations(),
              std::u16string(expected, sizeof expected / 2));
    CloseHandle(running);
  });
}

TEST(removal, a_subdirectory_keeps_its_directory_and_the_removal_succeeds) {
  in_fresh_process([] {
    installed_machine m("nt", "C:\\Programme\\Volumora");
    m.prefix.put("c/Programme/Volumora/plugins/plugin.dll", "kept");
    EXPECT_TRUE(removeInstallation());
    EXPECT_FALSE(restart_pending);
    EXPECT_EQ(m.prefix.content("c/Programme/Volumora/plugins/plugin.dll"), "kept");
    EXPECT_FALSE(m.exists("c/Programme/Volumora/volmobld.exe"));
    EXPECT_EQ(installed_machine::pending_operations(), u"");
    expect_outside_untouched(m);
  });
}

struct wininit_case {
  const char* name;
  const char* before; // null: no WININIT.INI
  const char* after;
};

void PrintTo(const wininit_case& c, std::ostream* out) {
  *out << c.name;
}

class wininit_rewrite : public ::testing::TestWithParam<wininit_case> {};

TEST_P(wininit_rewrite, lists_this_run_below_the_header_in_order) {
  in_fresh_process([] {
    installed_machine m("9x", "C:\\Programme\\Volumora");
    fs::remove_all(m.prefix.host("c/Programme/Other"));
    if (GetParam().before != nullptr)
      m.prefix.put("c/WINDOWS/WININIT.INI", GetParam().before);
    HANDLE running = m.hold_program_file();
    EXPECT_TRUE(removeInstallation());
    EXPECT_TRUE(restart_pending);
    EXPECT_EQ(m.prefix.content("c/WINDOWS/WININIT.INI"), GetParam().after);
    EXPECT_FALSE(m.exists("c/WINDOWS/WININIT.IN$"));
    EXPECT_EQ(installed_machine::pending_operations(), u"");
    CloseHandle(running);
  });
}

#define OURS                                                                                       \
  "NUL=C:\\PROGRA~1\\Volumora\\volmobld.exe\r\nDIRNUL=C:\\PROGRA~1\\Volumora\r\n"                  \
  "DIRNUL=C:\\PROGRA~1\r\n"

INSTANTIATE_TEST_SUITE_P(
    files, wininit_rewrite,
    ::testing::Values(
        wininit_case{"missing", nullptr, "[Rename]\r\n" OURS},
        wininit_case{"lower_case_header_with_foreign_entries",
                     "[boot]\r\nshell=x\r\n[rename]\r\nNUL=C:\\OLD1.TXT\r\nNUL=C:\\OLD2.TXT\r\n",
                     "[boot]\r\nshell=x\r\n[rename]\r\n" OURS
                     "NUL=C:\\OLD1.TXT\r\nNUL=C:\\OLD2.TXT\r\n"},
        wininit_case{"without_the_section", "[boot]\r\nshell=x\r\n",
                     "[boot]\r\nshell=x\r\n\r\n[Rename]\r\n" OURS},
        wininit_case{"header_ending_the_file_without_a_line_break", "[boot]\r\n[rename]",
                     "[boot]\r\n[rename]\r\n" OURS}),
    [](const ::testing::TestParamInfo<wininit_case>& info) { return info.param.name; });

// The new WININIT.INI cannot be made (a directory holds its temporary
// name): the old one stays as it was and the removal reports failure.
TEST(removal, nine_x_without_a_new_wininit_leaves_the_old_one) {
  in_fresh_process([] {
    installed_machine m("9x", "C:\\Programme\\Volumora");
    m.prefix.put("c/WINDOWS/WININIT.INI", "[Rename]\r\nNUL=C:\\OLD.TXT\r\n");
    m.prefix.make_directory("c/WINDOWS/WININIT.IN$");
    HANDLE running = m.hold_program_file();
    EXPECT_FALSE(removeInstallation());
    EXPECT_EQ(m.prefix.content("c/WINDOWS/WININIT.INI"), "[Rename]\r\nNUL=C:\\OLD.TXT\r\n");
    EXPECT_TRUE(m.exists("c/Programme/Volumora/volmobld.exe"));
    CloseHandle(running);
  });
}

class hostile_directory : public ::testing::TestWithParam<const char*> {};

// A path from the registry decides what is deleted: these delete nothing,
// the registry included.
TEST_P(hostile_directory, deletes_nothing) {
  in_fresh_process([] {
    std::string directory = GetParam();
    std::string home = std::getenv("HOME");
    std::string home_drive_path = "Z:" + home;
    for (char& c : home_drive_path)
      c = c == '/' ? '\\' : c;
    if (directory == "HOME")
      directory = home_drive_path;
    else if (directory == "ABOVE HOME")
      directory = home_drive_path.substr(0, home_drive_path.rfind('\\'));
    std::ofstream(home + "/home.txt") << "home";
    for (bool as_program_dir : {true, false}) {
      installed_machine m("nt", as_program_dir ? directory : "C:\\Programme\\Volumora",
                          as_program_dir ? "C:\\Volumora Daten" : directory);
      // Links on the host that lead where the removal must not go.
      fs::create_directory_symlink(home, m.prefix.host("c/HomeLink"));
      fs::create_directory_symlink(m.prefix.host("c"), m.prefix.host("c/RootLink"));
      fs::create_directory_symlink(m.prefix.host("c/WINDOWS"), m.prefix.host("c/WinLink"));
      std::string registry = m.prefix.content("registry.reg");
      EXPECT_FALSE(removeInstallation()) << directory;
      EXPECT_EQ(m.prefix.content("registry.reg"), registry) << directory;
      EXPECT_TRUE(m.exists("c/Programme/Volumora/readme.txt")) << directory;
      EXPECT_TRUE(m.exists("c/Volumora Daten/daten.txt")) << directory;
      EXPECT_TRUE(m.exists("c/Desktop/Volumora.lnk")) << directory;
      EXPECT_TRUE(fs::exists(home + "/home.txt")) << directory;
      expect_outside_untouched(m);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(paths, hostile_directory,
                         ::testing::Values("C:\\", "C:", "Z:\\", "C:\\WINDOWS", "c:\\windows\\",
                                           "C:\\WINDOWS\\..", "C:\\Desktop", "", "   ",
                                           "Programme\\Volumora", "\\Programme\\Volumora",
                                           "\\\\server\\share", "HOME", "ABOVE HOME",
                                           "C:\\HomeLink", "C:\\RootLink", "C:\\WinLink"));

} // namespace
