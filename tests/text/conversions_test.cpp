// Text conversions through the machine's code page, and the wide-call table
// of each family on machines of the test's own.
#include "temporary_machine.h"

#include "platform/win32.h"
#include "text/code_page_text.h"
#include "text/wide_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unicode/ucnv.h>

namespace fs = std::filesystem;

namespace {

class conversions : public ::testing::Test {
protected:
  void use_machine(const std::string& code_page, const std::string& family,
                   const std::string& desktop = "C:\\Desktop") {
    std::string ini = machine_ini("C = fixed:c\n", family);
    ini.replace(ini.find("codepage = utf-8"), 16, "codepage = " + code_page);
    ini.replace(ini.find("desktop = C:\\Desktop"), 20, "desktop = " + desktop);
    prefix.make_directory("c");
    platform::machine::make_current(prefix.load(ini));
  }

  temporary_prefix prefix;
};

struct capacity_case {
  const char* code_page;
  const char* text; // UTF-8
  int capacity;
  const char* expected;
};

TEST_F(conversions, a_buffer_gets_capacity_minus_one_bytes_and_a_terminator) {
  const capacity_case cases[] = {
      {"utf-8", "abcd", 5, "abcd"},      {"utf-8", "abcd", 4, "abc"},
      {"utf-8", "abcd", 1, ""},          {"cp1252", "Ärger", 6, "\xC4rger"},
      {"cp1252", "Ärger", 5, "\xC4rge"},
  };
  for (const capacity_case& c : cases) {
    use_machine(c.code_page, "nt");
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    int length = narrow_into(FX::FXString(c.text), buffer, c.capacity);
    EXPECT_STREQ(buffer, c.expected) << c.text << " in " << c.capacity;
    EXPECT_EQ(length, static_cast<int>(strlen(c.expected)));
    EXPECT_EQ(buffer[c.capacity], '#') << "written past the buffer";
  }
}

TEST_F(conversions, copies_and_counted_conversions_round_trip) {
  use_machine("cp1250", "nt");
  std::unique_ptr<char[]> copy(narrow_copy(u"Łódź"));
  EXPECT_STREQ(copy.get(), "\xA3\xF3\x64\x9F");
  EXPECT_EQ(narrow_copy(nullptr), nullptr);
  char16_t wide[8] = {};
  wide_counted(wide, 8, "\xA3\xF3\x64\x9F", 5);
  EXPECT_EQ(std::u16string(wide), u"Łódź");
  FX::FXString text("stale");
  wide_into(text, "\xA3\xF3\x64\x9F", 4);
  EXPECT_STREQ(text.text(), "Łódź");
}

// On 9x every name passes the code page: what it holds comes back as it
// was, the rest as the converter's substitution character.
TEST_F(conversions, nine_x_names_pass_the_code_page) {
  use_machine("cp1252", "9x");
  prefix.put("c/Ärger.txt", "");
  prefix.put("c/Ωmega.txt", "");
  std::unique_ptr<wide_calls> calls = make_9x_wide_calls();
  WIN32_FIND_DATAW data;
  HANDLE search = calls->FindFirstFile(u"C:\\*.*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::vector<std::u16string> names{data.cFileName};
  while (calls->FindNextFile(search, &data))
    names.push_back(data.cFileName);
  FindClose(search);
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cp1252 = ucnv_open("cp1252", &status);
  char substitution[4];
  int8_t length = sizeof substitution;
  ucnv_getSubstChars(cp1252, substitution, &length, &status);
  ucnv_close(cp1252);
  std::u16string replaced(1, static_cast<char16_t>(static_cast<unsigned char>(substitution[0])));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Ärger.txt", replaced + u"mega.txt"}));
  // The substitution character is no valid name character, as '?' is not.
  EXPECT_EQ(calls->CreateFile(u"C:\\Ζ.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_FALSE(fs::exists(prefix.host("c/Ζ.txt")));
}

// On NT each operation reaches the wide function: names outside the code
// page arrive whole.
TEST_F(conversions, nt_operations_reach_the_wide_functions) {
  use_machine("cp1252", "nt", "C:\\Ωdesk");
  std::unique_ptr<wide_calls> calls = make_nt_wide_calls();
  HANDLE file = calls->CreateFile(u"C:\\Ω1.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(fs::exists(prefix.host("c/Ω1.txt")));
  EXPECT_TRUE(calls->CreateDirectory(u"C:\\Ωdir", nullptr));
  EXPECT_TRUE(fs::is_directory(prefix.host("c/Ωdir")));
  EXPECT_EQ(calls->GetFileAttributes(u"C:\\ωDIR") & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_TRUE(calls->SetCurrentDirectory(u"C:\\Ωdir"));
  WCHAR path[MAX_PATH];
  EXPECT_EQ(calls->GetCurrentDirectory(MAX_PATH, path), 7u);
  EXPECT_EQ(std::u16string(path), u"C:\\Ωdir");
  LPWSTR file_part = nullptr;
  EXPECT_EQ(calls->GetFullPathName(u"Ω2.txt", MAX_PATH, path, &file_part), 14u);
  EXPECT_EQ(std::u16string(path), u"C:\\Ωdir\\Ω2.txt");
  EXPECT_EQ(std::u16string(file_part), u"Ω2.txt");
  EXPECT_TRUE(calls->CopyFile(u"C:\\Ω1.txt", u"C:\\Ωdir\\Ω3.txt", TRUE));
  EXPECT_TRUE(calls->MoveFile(u"C:\\Ωdir\\Ω3.txt", u"C:\\Ω4.txt"));
  EXPECT_TRUE(fs::exists(prefix.host("c/Ω4.txt")));
  WIN32_FIND_DATAW data;
  HANDLE search = calls->FindFirstFile(u"C:\\Ω*.txt", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"Ω1.txt");
  EXPECT_TRUE(calls->FindNextFile(search, &data));
  EXPECT_EQ(std::u16string(data.cFileName), u"Ω4.txt");
  FindClose(search);
  EXPECT_TRUE(calls->DeleteFile(u"C:\\Ω4.txt"));
  EXPECT_TRUE(calls->RemoveDirectory(u"C:\\Ωdir"));
  EXPECT_FALSE(fs::exists(prefix.host("c/Ωdir")));
  EXPECT_EQ(calls->GetDriveType(u"C:\\"), static_cast<UINT>(DRIVE_FIXED));
  EXPECT_EQ(calls->GetLogicalDriveStrings(MAX_PATH, path), 4u);
  EXPECT_EQ(std::u16string(path, 4), std::u16string(u"C:\\\0", 4));

  HKEY key = nullptr;
  EXPECT_EQ(calls->RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Ωkey", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char16_t text[] = u"Ωtext";
  EXPECT_EQ(calls->RegSetValueEx(key, u"Ωvalue", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 sizeof text),
            ERROR_SUCCESS);
  WCHAR name[32];
  DWORD name_size = 32;
  BYTE value[64];
  DWORD size = sizeof value;
  EXPECT_EQ(calls->RegEnumValue(key, 0, name, &name_size, nullptr, nullptr, value, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Ωvalue");
  size = sizeof value;
  EXPECT_EQ(calls->RegQueryValueEx(key, u"ωVALUE", nullptr, nullptr, value, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"Ωtext");
  RegCloseKey(key);
  EXPECT_EQ(calls->RegOpenKeyEx(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
  name_size = 32;
  EXPECT_EQ(calls->RegEnumKeyEx(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Ωkey");
  RegCloseKey(key);
  EXPECT_EQ(calls->RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Ωkey"), ERROR_SUCCESS);

  setenv("VOLMOBLD_TEST_WORD", "Ωmega", 1);
  EXPECT_EQ(calls->ExpandEnvironmentStrings(u"[%VOLMOBLD_TEST_WORD%]", path, MAX_PATH), 8u);
  EXPECT_EQ(std::u16string(path), u"[Ωmega]");
  LPITEMIDLIST list = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list), S_OK);
  EXPECT_TRUE(calls->SHGetPathFromIDList(list, path));
  EXPECT_EQ(std::u16string(path), u"C:\\Ωdesk");
  CoTaskMemFree(list);
}

} // namespace
