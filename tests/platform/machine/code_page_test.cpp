// The machine's code page: 8-bit names convert to the host's UTF-8 names
// through ICU and back, letters compare as Windows compares them, and the
// wide calls take every character whatever the code page.
#include "calls_fixture.h"
#include "platform/machine/code_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unicode/ucnv.h>

namespace fs = std::filesystem;

namespace {

class code_page_calls : public machine_calls {
protected:
  void use_code_page(const std::string& code_page, const std::string& family = "nt") {
    std::string ini = machine_ini("C = fixed:c\nZ = fixed:/\n", family);
    ini.replace(ini.find("codepage = utf-8"), 16, "codepage = " + code_page);
    platform::machine::make_current(prefix.load(ini));
  }

  static std::string substitution_of(const char* code_page) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(code_page, &status);
    char bytes[4];
    int8_t length = sizeof bytes;
    ucnv_getSubstChars(converter, bytes, &length, &status);
    ucnv_close(converter);
    return std::string(bytes, static_cast<size_t>(length));
  }

  std::vector<std::string> listed(const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    if (search == INVALID_HANDLE_VALUE)
      return names;
    do
      names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    FindClose(search);
    return names;
  }
};

TEST_F(code_page_calls, eight_bit_names_are_the_code_page_and_host_names_utf8) {
  use_code_page("cp1252");
  HANDLE file = open("C:\\\xC4rger.txt", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(fs::exists(prefix.host("c/Ärger.txt")));
  prefix.put("c/Ωmega.txt", "outside cp1252");
  std::vector<std::string> names = listed("C:\\*.*");
  std::vector<std::string> expected = {"\xC4rger.txt", substitution_of("cp1252") + "mega.txt"};
  EXPECT_EQ(names, expected);
}

TEST_F(code_page_calls, letters_beyond_a_to_z_match_in_either_case) {
  use_code_page("iso-8859-2");
  prefix.put("c/Łódź/Żółw.txt", "x");
  EXPECT_NE(GetFileAttributesA("C:\\\xA3\xF3\x64\xBC\\\xAF\xF3\xB3w.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("C:\\\xB3\xD3\x44\xAC\\\xBF\xD3\xA3W.TXT"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(listed("C:\\\xB3\xF3\x64\xBC\\\xBF*.*").size(), 1u);
}

TEST_F(code_page_calls, wide_calls_keep_every_character) {
  use_code_page("cp1252");
  HANDLE file =
      CreateFileW(u"C:\\Ωmega Ärger.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(fs::exists(prefix.host("c/Ωmega Ärger.txt")));
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(u"C:\\ω*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"Ωmega Ärger.txt");
  FindClose(search);
}

TEST_F(code_page_calls, a_code_page_icu_does_not_know_is_refused_with_its_line) {
  std::string ini = machine_ini("C = fixed:c\n");
  ini.replace(ini.find("codepage = utf-8"), 16, "codepage = cp-nowhere");
  prefix.put("machine.ini", ini);
  platform::machine m;
  platform::machine_error error;
  EXPECT_FALSE(platform::machine::load(prefix.path(), &m, &error));
  EXPECT_EQ(error.line, 3);
  EXPECT_NE(error.message.find("cp-nowhere"), std::string::npos);
}

// ICU would take IBM's table for some numbers; the machine takes Windows'.
TEST_F(code_page_calls, a_windows_code_page_number_names_windows_table) {
  const struct {
    const char* written;
    const char* converter;
  } cases[] = {
      {"cp949", "windows-949-2000"},      {"949", "windows-949-2000"},
      {"CP950", "windows-950-2000"},      {"cp874", "windows-874-2000"},
      {"cp1251", "ibm-5347_P100-1998"},   {"cp932", "ibm-943_P15A-2003"},
      {"cp437", "ibm-437_P100-1995"},     {"ibm-949", "ibm-949_P110-1999"},
      {"ibm-1251", "ibm-1251_P100-1995"}, {"shift_jis", "ibm-943_P15A-2003"},
  };
  for (const auto& c : cases) {
    use_code_page(c.written);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(platform::machine_code_page().c_str(), &status);
    ASSERT_TRUE(U_SUCCESS(status)) << c.written;
    EXPECT_STREQ(ucnv_getName(converter, &status), c.converter) << c.written;
    ucnv_close(converter);
  }
}

// A name is taken when the program has its converter: a table the payload
// carries, or none needed for 8-bit text. ICU's other tables stay out even where the
// installed ICU has them.
TEST(code_page_names, are_those_the_program_can_convert) {
  for (const char* name : {"utf-8", "iso-8859-1", "us-ascii", "cp1251", "949", "windows-874",
                           "Shift_JIS", "ibm-1251", "iso-8859-15"})
    EXPECT_TRUE(platform::is_code_page_name(name)) << name;
  for (const char* name :
       {"cp-nowhere", "", "cp", "koi8-r", "ibm-37", "iso-2022-jp", "euc-kr", "utf-16", "UTF-32LE"})
    EXPECT_FALSE(platform::is_code_page_name(name)) << name;
}

// Windows moves a file between volumes by copying; one drive letter here
// may span two host file systems.
TEST_F(code_page_calls, a_move_within_one_drive_crosses_host_file_systems) {
  struct stat disk, memory;
  if (stat(prefix.path().c_str(), &disk) != 0 || stat("/dev/shm", &memory) != 0 ||
      disk.st_dev == memory.st_dev || access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second host file system at /dev/shm";
  use_code_page("utf-8");
  std::string shm_name = "/dev/shm/volmobld-move-" + std::to_string(getpid());
  prefix.put("c/moved.txt", "contents");
  prefix.make_directory("c/dir");
  EXPECT_TRUE(MoveFileA(through_z("c/moved.txt").c_str(), ("Z:" + shm_name).c_str()));
  EXPECT_FALSE(fs::exists(prefix.host("c/moved.txt")));
  EXPECT_TRUE(fs::exists(shm_name));
  EXPECT_TRUE(MoveFileExA(("Z:" + shm_name).c_str(), through_z("c/back.txt").c_str(), 0));
  EXPECT_EQ(prefix.content("c/back.txt"), "contents");
  EXPECT_FALSE(MoveFileA(through_z("c/dir").c_str(), ("Z:" + shm_name + "-dir").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
  fs::remove(shm_name);
}

TEST_F(code_page_calls, folders_of_the_machine) {
  use_code_page("utf-8");
  char path[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryA(path, sizeof path), 10u);
  EXPECT_STREQ(path, "C:\\WINDOWS");
  LPITEMIDLIST list = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list), S_OK);
  WCHAR desktop[MAX_PATH];
  EXPECT_TRUE(SHGetPathFromIDListW(list, desktop));
  EXPECT_EQ(std::u16string(desktop), u"C:\\Desktop");
  CoTaskMemFree(list);
  prefix.put("c/Programme/Volumora Daten/x.txt", "");
  prefix.put("c/Programme/Volumora Bilder/y.txt", "");
  EXPECT_GT(GetShortPathNameA("C:\\Programme\\Volumora Daten\\x.txt", path, sizeof path), 0u);
  EXPECT_STREQ(path, "C:\\PROGRA~1\\VOLUMO~2\\x.txt");
}

} // namespace
