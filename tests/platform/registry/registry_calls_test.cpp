// The registry calls on a machine of the test's own: values of every type
// the program uses survive the file, errors come back as Windows codes, and
// a damaged registry.reg is reported and left alone.
#include "platform/registry/registry_store.h"
#include "platform/win32.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char uninstall_key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Volumora";

class registry_calls : public ::testing::Test {
protected:
  void SetUp() override { use_family("nt"); }

  void use_family(const std::string& family) {
    platform::machine::make_current(prefix.load(machine_ini("C = fixed:c\n", family)));
  }

  HKEY create(const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, access, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    return key;
  }

  std::vector<BYTE> query(HKEY key, const char* name, DWORD* type) {
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, type, nullptr, &size), ERROR_SUCCESS);
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, type, data.data(), &size), ERROR_SUCCESS);
    return data;
  }

  // Another process's rewrite: the next call reads the file again.
  void touch_registry_file() {
    std::string text = prefix.content("registry.reg");
    std::remove(prefix.host("registry.reg").c_str());
    prefix.put("registry.reg", text);
  }

  temporary_prefix prefix;
};

std::string with_zero(const char* text) {
  return std::string(text) + '\0';
}

struct typed_value {
  const char* name;
  DWORD type;
  std::string data;
};

TEST_F(registry_calls, every_value_type_survives_the_file) {
  const std::vector<typed_value> values = {
      {"ProgramDir", REG_SZ, with_zero("C:\\Programme\\Volumora")},
      {"Path", REG_EXPAND_SZ, with_zero("%HOME%\\x")},
      {"Pairs", REG_MULTI_SZ, std::string("a\0\0b\0c\0\0", 8)},
      {"730915", REG_DWORD, std::string("\x01\x02\x03\x04", 4)},
      {"Blob", REG_BINARY, std::string("\x00\xff\x10", 3)},
      {"", REG_SZ, with_zero("default \"quoted\" \\ text")},
      {"Empty", REG_BINARY, std::string()},
  };
  HKEY key = create(uninstall_key);
  for (const typed_value& v : values)
    ASSERT_EQ(RegSetValueExA(key, v.name, 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                             static_cast<DWORD>(v.data.size())),
              ERROR_SUCCESS)
        << v.name;
  RegCloseKey(key);
  touch_registry_file();

  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, uninstall_key, 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const typed_value& v : values) {
    DWORD type = 0;
    std::vector<BYTE> data = query(key, v.name, &type);
    EXPECT_EQ(type, v.type) << v.name;
    EXPECT_EQ(std::string(data.begin(), data.end()), v.data) << v.name;
  }
  RegCloseKey(key);
  EXPECT_NE(prefix.content("registry.reg").find("\"ProgramDir\"=\"C:\\\\Programme\\\\Volumora\""),
            std::string::npos);
  EXPECT_NE(prefix.content("registry.reg").find("\"730915\"=dword:04030201"), std::string::npos);
}

TEST_F(registry_calls, wide_and_narrow_calls_meet_in_one_value) {
  HKEY key = create("Software\\Test");
  const char16_t wide[] = u"Grüße Ω";
  ASSERT_EQ(
      RegSetValueExW(key, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(wide), sizeof wide),
      ERROR_SUCCESS);
  DWORD type = 0;
  std::vector<BYTE> narrow = query(key, "TEXT", &type);
  EXPECT_EQ(std::string(narrow.begin(), narrow.end()), with_zero("Grüße Ω"));
  RegCloseKey(key);
}

TEST_F(registry_calls, errors_are_windows_codes) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Missing", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  key = create("Software\\Test");
  BYTE data[2];
  DWORD size = sizeof data;
  EXPECT_EQ(RegQueryValueExA(key, "none", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueExA(key, "long", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 7),
            ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "long", nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(RegDeleteValueA(key, "none"), ERROR_FILE_NOT_FOUND);
  char name[4];
  DWORD name_size = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  name_size = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 1, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);

  HKEY read_only = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test", 0, KEY_READ, &read_only),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(read_only, "x", 0, REG_DWORD, data, 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Test"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(read_only, "long", nullptr, nullptr, nullptr, &size),
            ERROR_KEY_DELETED);
  RegCloseKey(read_only);
  EXPECT_EQ(RegCloseKey(read_only), ERROR_INVALID_HANDLE);
}

TEST_F(registry_calls, keys_enumerate_and_delete_as_each_family_does) {
  RegCloseKey(create("Software\\Parent\\Child"));
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\PARENT", 0, KEY_READ, &parent),
            ERROR_SUCCESS);
  char16_t name[16];
  DWORD size = 16;
  EXPECT_EQ(RegEnumKeyExW(parent, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, size), u"Child");
  RegCloseKey(parent);

  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Parent"), ERROR_ACCESS_DENIED);
  use_family("9x");
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Parent"), ERROR_SUCCESS);
  EXPECT_EQ(prefix.content("registry.reg").find("Parent"), std::string::npos);
}

struct damaged_file {
  const char* name;
  std::string text;
  int line;
};

void PrintTo(const damaged_file& file, std::ostream* out) {
  *out << file.name;
}

class damaged_registry : public registry_calls,
                         public ::testing::WithParamInterface<damaged_file> {};

TEST_P(damaged_registry, is_reported_with_its_line_and_never_rewritten) {
  prefix.put("registry.reg", GetParam().text);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_BADDB);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_BADDB);
  std::string expected = prefix.host("registry.reg") +
                         (GetParam().line > 0 ? ":" + std::to_string(GetParam().line) : "") + ": ";
  EXPECT_EQ(platform::registry_problem().compare(0, expected.size(), expected), 0)
      << platform::registry_problem();
  EXPECT_EQ(prefix.content("registry.reg"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    files, damaged_registry,
    ::testing::Values(
        damaged_file{"empty", "", 0},
        damaged_file{"no_header", "[HKEY_LOCAL_MACHINE\\Software]\n", 1},
        damaged_file{"unknown_root", "REGEDIT4\n\n[HKEY_NOWHERE\\Software]\n", 3},
        damaged_file{"value_before_key", "REGEDIT4\n\"a\"=\"b\"\n", 2},
        damaged_file{"open_string", "REGEDIT4\n[HKEY_USERS\\x]\n\"a\"=\"b\n", 3},
        damaged_file{"bad_dword", "REGEDIT4\n[HKEY_USERS\\x]\n\n\"a\"=dword:xyz\n", 4},
        damaged_file{"bad_hex", "REGEDIT4\n[HKEY_USERS\\x]\n\"a\"=hex:1,2\n", 3},
        damaged_file{"cut_short", "REGEDIT4\n[HKEY_USERS\\x]\n\"a\"=hex(7):41,00,\\\n", 3},
        damaged_file{"stray_line", "REGEDIT4\n[HKEY_USERS\\x]\ngarbage\n", 3}),
    [](const ::testing::TestParamInfo<damaged_file>& info) { return info.param.name; });

TEST_F(registry_calls, a_delayed_move_appends_to_the_pending_operations) {
  prefix.put("c/old.txt", "x");
  ASSERT_TRUE(MoveFileExA("C:\\old.txt", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExA("C:\\old.txt", "C:\\new.txt",
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                          &key),
            ERROR_SUCCESS);
  char16_t data[128];
  DWORD size = sizeof data;
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, &type,
                             reinterpret_cast<BYTE*>(data), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_MULTI_SZ);
  const char16_t expected[] = u"\\??\\C:\\old.txt\0\0\\??\\C:\\old.txt\0!\\??\\C:\\new.txt\0";
  EXPECT_EQ(std::u16string(data, size / 2), std::u16string(expected, sizeof expected / 2));
  EXPECT_EQ(prefix.content("c/old.txt"), "x");

  use_family("9x");
  EXPECT_FALSE(MoveFileExA("C:\\old.txt", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
}

} // namespace
