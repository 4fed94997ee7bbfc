// The calls that act by name: deleting, moving, directories, searches,
// 8.3 names, the current directory and what the machine is.
#include "calls_fixture.h"
#include "platform/core/last_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using name_calls = machine_calls;

// A handle opened without FILE_SHARE_DELETE makes DeleteFileA fail with ERROR_SHARING_VIOLATION
// and the host file stays, even when the name differs in letter case; with FILE_SHARE_DELETE the
// delete succeeds while the handle is still open, and the host file is gone once the handle is
// closed.
TEST_F(name_calls, an_open_file_is_deleted_only_when_it_shares_deletion) {
  prefix.put("c/open.txt", "x");
  HANDLE file = open("C:\\open.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(error_of(DeleteFileA("C:\\OPEN.TXT")), ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(fs::exists(prefix.host("c/open.txt")));
  CloseHandle(file);

  file = open("C:\\open.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFileA("C:\\open.txt"));
  CloseHandle(file);
  EXPECT_FALSE(fs::exists(prefix.host("c/open.txt")));
}

// Each failure gets its own code: a directory gives access denied, a missing file and a missing
// parent directory differ, drive D (a CD-ROM in this machine's table) is write-protected and drive
// A with no diskette is not ready.
TEST_F(name_calls, delete_fails_with_the_windows_errors) {
  prefix.make_directory("c/dir");
  EXPECT_EQ(error_of(DeleteFileA("C:\\dir")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(error_of(DeleteFileA("C:\\missing.txt")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(error_of(DeleteFileA("C:\\missing\\x.txt")), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(error_of(DeleteFileA("D:\\DISC.TXT")), ERROR_WRITE_PROTECT);
  EXPECT_EQ(error_of(DeleteFileA("A:\\X.TXT")), ERROR_NOT_READY);
}

TEST_F(name_calls, move_renames_within_a_drive_and_copies_across_drives) {
  prefix.put("c/a.txt", "alpha");
  prefix.put("c/b.txt", "beta");
  // A move onto an existing name fails with ERROR_ALREADY_EXISTS, yet the next line moves onto a
  // name that differs only in letter case and succeeds as a rename.
  EXPECT_EQ(error_of(MoveFileA("C:\\a.txt", "C:\\B.TXT")), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileA("C:\\a.txt", "C:\\A.TXT")) << "a change of letter case";
  EXPECT_TRUE(fs::exists(prefix.host("c/A.TXT")));
  EXPECT_FALSE(fs::exists(prefix.host("c/a.txt")));

  // Across drives the file is copied and then the source removed, so the content shows up under e/
  // and c/A.TXT is gone.
  EXPECT_TRUE(MoveFileA("C:\\A.TXT", "E:\\moved.txt"));
  EXPECT_EQ(prefix.content("e/moved.txt"), "alpha");
  EXPECT_FALSE(fs::exists(prefix.host("c/A.TXT")));

  prefix.make_directory("c/dir");
  // A directory is not carried across drives, only renamed within one.
  EXPECT_EQ(error_of(MoveFileA("C:\\dir", "E:\\dir")), ERROR_NOT_SAME_DEVICE);
  EXPECT_TRUE(MoveFileA("C:\\dir", "C:\\renamed"));
  EXPECT_EQ(error_of(MoveFileA("C:\\b.txt", "D:\\b.txt")), ERROR_WRITE_PROTECT);
  EXPECT_TRUE(fs::exists(prefix.host("c/b.txt"))) << "a failed copy keeps the source";
  EXPECT_EQ(error_of(MoveFileA("C:\\b.txt", "C:\\missing\\b.txt")), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(error_of(MoveFileA("C:\\none.txt", "C:\\x.txt")), ERROR_FILE_NOT_FOUND);

  // The open handle does not share deletion, so moving the file fails with
  // ERROR_SHARING_VIOLATION.
  HANDLE file = open("C:\\b.txt", GENERIC_READ, FILE_SHARE_READ);
  EXPECT_EQ(error_of(MoveFileA("C:\\b.txt", "C:\\c.txt")), ERROR_SHARING_VIOLATION);
  CloseHandle(file);
}

TEST_F(name_calls, directories_are_made_and_removed_with_the_windows_errors) {
  EXPECT_TRUE(CreateDirectoryA("C:\\Dir", nullptr));
  // Names compare without regard to letter case, so "c:\dir" collides with "Dir".
  EXPECT_EQ(error_of(CreateDirectoryA("c:\\dir", nullptr)), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(error_of(CreateDirectoryA("C:\\missing\\dir", nullptr)), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(error_of(CreateDirectoryA("D:\\dir", nullptr)), ERROR_WRITE_PROTECT);
  EXPECT_EQ(GetFileAttributesA("C:\\DIR") & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

  prefix.put("c/Dir/file.txt", "x");
  EXPECT_EQ(error_of(RemoveDirectoryA("C:\\dir")), ERROR_DIR_NOT_EMPTY);
  // Removing a file as a directory gives ERROR_DIRECTORY, and the drive root gives
  // ERROR_ACCESS_DENIED.
  EXPECT_EQ(error_of(RemoveDirectoryA("C:\\dir\\file.txt")), ERROR_DIRECTORY);
  EXPECT_EQ(error_of(RemoveDirectoryA("C:\\none")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(error_of(RemoveDirectoryA("C:\\")), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DeleteFileA("C:\\dir\\file.txt"));
  EXPECT_TRUE(RemoveDirectoryA("C:\\DIR"));
  EXPECT_FALSE(fs::exists(prefix.host("c/Dir")));
}

TEST_F(name_calls, attributes_tell_files_directories_and_read_only_entries) {
  prefix.put("c/file.txt", "x");
  prefix.put("c/.hidden", "x");
  prefix.put("c/locked.txt", "x");
  fs::permissions(prefix.host("c/locked.txt"), fs::perms::owner_read);
  // A plain file reports exactly FILE_ATTRIBUTE_ARCHIVE, a leading dot makes a name hidden,
  // owner-read-only permission reads as read-only, and the root reports exactly
  // FILE_ATTRIBUTE_DIRECTORY.
  EXPECT_EQ(GetFileAttributesA("C:\\file.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(GetFileAttributesA("C:\\.hidden") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(GetFileAttributesA("C:\\locked.txt") & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributesA("C:\\"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA("C:\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Read-only holds for root too: the layer checks it itself.
  EXPECT_EQ(error_of(DeleteFileA("C:\\locked.txt")), ERROR_ACCESS_DENIED);
  // Opening the read-only file for writing fails too, with ERROR_ACCESS_DENIED.
  EXPECT_EQ(open("C:\\locked.txt", GENERIC_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Collects cFileName of every entry a search returns and stores in *error the last error after the
// final call: the FindFirstFileA error when nothing matched, otherwise the one from the
// FindNextFileA that ended the loop (ERROR_NO_MORE_FILES on a normal end). FindClose runs only
// when a handle was opened.
std::vector<std::string> found_names(const char* pattern, DWORD* error) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return names;
  }
  do
    names.push_back(data.cFileName);
  while (FindNextFileA(find, &data));
  *error = GetLastError();
  EXPECT_TRUE(FindClose(find));
  return names;
}

// One search: its pattern, the names expected in order and the last error expected after it.
struct search_case {
  const char* pattern;
  std::vector<std::string> names;
  DWORD error;
};

TEST_F(name_calls, searches_list_dot_entries_first_and_match_dos_masks) {
  prefix.put("c/dir/b.txt", "bb");
  prefix.put("c/dir/a.dat", "a");
  prefix.put("c/dir/README", "r");
  prefix.make_directory("c/dir/sub");
  prefix.put("c/top.txt", "t");
  // Dot entries come first, then names in byte order, so "README" sorts before "a.dat". "*."
  // matches only names without an extension, "?.?a?" matches a.dat one character per "?",
  // "C:*.txt" searches C's current directory, a file used as a directory gives
  // ERROR_PATH_NOT_FOUND and an empty mask gives ERROR_FILE_NOT_FOUND.
  const search_case cases[] = {
      {"C:\\dir\\*.*", {".", "..", "README", "a.dat", "b.txt", "sub"}, ERROR_NO_MORE_FILES},
      {"C:\\dir\\*", {".", "..", "README", "a.dat", "b.txt", "sub"}, ERROR_NO_MORE_FILES},
      {"C:/DIR/*.TXT", {"b.txt"}, ERROR_NO_MORE_FILES},
      {"C:\\dir\\?.?a?", {"a.dat"}, ERROR_NO_MORE_FILES},
      {"C:\\dir\\*.", {".", "..", "README", "sub"}, ERROR_NO_MORE_FILES},
      {"C:\\dir\\readme", {"README"}, ERROR_NO_MORE_FILES},
      {"C:\\*.*", {"dir", "top.txt"}, ERROR_NO_MORE_FILES},
      {"C:*.txt", {"top.txt"}, ERROR_NO_MORE_FILES},
      {"C:\\dir\\none*", {}, ERROR_FILE_NOT_FOUND},
      {"C:\\missing\\*", {}, ERROR_PATH_NOT_FOUND},
      {"C:\\top.txt\\*", {}, ERROR_PATH_NOT_FOUND},
      {"C:\\dir\\", {}, ERROR_FILE_NOT_FOUND},
      {"A:\\*.*", {}, ERROR_NOT_READY},
  };
  for (const search_case& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(found_names(c.pattern, &error), c.names) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
  }
}

TEST_F(name_calls, masks_with_many_stars_match_without_backtracking_forever) {
  const std::string long_name(200, 'a');
  prefix.put("c/stars/" + long_name, "x");
  prefix.put("c/stars/ab.txt", "x");
  std::string many_stars = "C:\\stars\\";
  for (int i = 0; i < 40; ++i)
    many_stars += "*a";
  // The 200-character name holds 200 a's and no b, and ab.txt holds one a: no_match needs 40 a's
  // followed by a b, which neither name has, while match needs only the 40 a's, which only the
  // long name has.
  const std::string no_match = many_stars + "*b", match = many_stars + "*";
  // "**?b.t?t" matches ab.txt with both stars empty and "?" taking the a; "*b*b" needs two b's and
  // matches nothing.
  const search_case cases[] = {
      // Once took time exponential in the number of stars before it failed.
      {no_match.c_str(), {}, ERROR_FILE_NOT_FOUND},
      {match.c_str(), {long_name}, ERROR_NO_MORE_FILES},
      {"C:\\stars\\*a*b*.*t", {"ab.txt"}, ERROR_NO_MORE_FILES},
      {"C:\\stars\\**?b.t?t", {"ab.txt"}, ERROR_NO_MORE_FILES},
      {"C:\\stars\\a*a*a", {long_name}, ERROR_NO_MORE_FILES},
      {"C:\\stars\\*b*b", {}, ERROR_FILE_NOT_FOUND},
  };
  for (const search_case& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(found_names(c.pattern, &error), c.names) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
  }
}

TEST_F(name_calls, a_search_reports_sizes_directories_and_alternate_names) {
  prefix.put("c/Long File Name.html", std::string(300, 'x'));
  prefix.make_directory("c/SUB");
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA("C:\\long*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "Long File Name.html");
  EXPECT_STREQ(data.cAlternateFileName, "LONGFI~1.HTM");
  EXPECT_EQ(data.nFileSizeLow, 300u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_GT(data.ftLastWriteTime.dwHighDateTime, 0x01D00000u) << "after 2014";
  // Once the entries are used up, FindNextFileA keeps returning ERROR_NO_MORE_FILES.
  EXPECT_EQ(error_of(FindNextFileA(find, &data)), ERROR_NO_MORE_FILES);
  EXPECT_EQ(error_of(FindNextFileA(find, &data)), ERROR_NO_MORE_FILES);
  FindClose(find);
  // A closed search handle is no longer valid, and CloseHandle on an integer that no open call
  // returned fails the same way.
  EXPECT_EQ(error_of(FindClose(find)), ERROR_INVALID_HANDLE);
  EXPECT_EQ(error_of(CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(12)))),
            ERROR_INVALID_HANDLE);

  // A name without wildcards finds the directory SUB by a case-insensitive match.
  find = FindFirstFileA("C:\\sub", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_STREQ(data.cAlternateFileName, "") << "an 8.3 name has no other";
  FindClose(find);
}

// Only "Program Files" is longer than 8.3 and gets an alias; "Volumora" and "readme.txt" are kept
// as given. The expected path has 31 characters, so success returns 31 and a buffer that is too
// small returns 32.
TEST_F(name_calls, short_path_names_change_only_long_components) {
  prefix.put("c/Program Files/Volumora/readme.txt", "x");
  char buffer[MAX_PATH];
  const char* long_name = "C:\\Program Files\\Volumora\\readme.txt";
  std::string expected = "C:\\PROGRA~1\\Volumora\\readme.txt";
  EXPECT_EQ(GetShortPathNameA(long_name, buffer, MAX_PATH), expected.size());
  EXPECT_EQ(std::string(buffer), expected);
  // Too small: the size needed with the terminator, nothing written.
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(GetShortPathNameA(long_name, buffer, 5), expected.size() + 1);
  EXPECT_EQ(buffer[0], 'x');
  // The same buffer for both names.
  strcpy(buffer, long_name);
  // Source and destination may be the same buffer; the result still comes out whole.
  EXPECT_EQ(GetShortPathNameA(buffer, buffer, MAX_PATH), expected.size());
  EXPECT_EQ(std::string(buffer), expected);
  // A missing file gives 0 and ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetShortPathNameA("C:\\Program Files\\none.txt", buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A short name leads back to the file.
  EXPECT_NE(GetFileAttributesA(expected.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(name_calls, relative_names_start_at_the_current_directory) {
  prefix.make_directory("c/Work");
  // Kept as given, as Windows keeps it.
  EXPECT_TRUE(SetCurrentDirectoryA("C:\\work"));
  char buffer[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, buffer), 7u);
  EXPECT_STREQ(buffer, "C:\\work");
  EXPECT_EQ(GetCurrentDirectoryA(3, buffer), 8u);
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), 8u);

  // A relative name resolves against the current directory, so the file lands in c/Work on the
  // host.
  HANDLE file = open("note.txt", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(fs::exists(prefix.host("c/Work/note.txt")));
  // ".." and "." are resolved within the path, and a leading backslash starts at the root of the
  // current drive.
  EXPECT_NE(GetFileAttributesA("..\\Work\\.\\note.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("\\Work"), INVALID_FILE_ATTRIBUTES);

  // None of the three failures changes the current directory, so ".." still goes from C:\work to
  // C:\, which is 3 characters.
  EXPECT_EQ(error_of(SetCurrentDirectoryA("C:\\Work\\note.txt")), ERROR_DIRECTORY);
  EXPECT_EQ(error_of(SetCurrentDirectoryA("C:\\none")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(error_of(SetCurrentDirectoryA("A:\\")), ERROR_NOT_READY);
  EXPECT_TRUE(SetCurrentDirectoryA(".."));
  EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, buffer), 3u);
  EXPECT_STREQ(buffer, "C:\\");
}

TEST_F(name_calls, drive_types_follow_the_drive_table) {
  // A, C, D and E follow the machine's drive table, with or without a trailing slash and in either
  // letter case. B is not in it, and a path below a root, an empty string or a digit in place of
  // the letter give DRIVE_NO_ROOT_DIR.
  const std::pair<const char*, UINT> cases[] = {
      {"A:\\", DRIVE_REMOVABLE},
      {"a:", DRIVE_REMOVABLE},
      {"C:\\", DRIVE_FIXED},
      {"D:", DRIVE_CDROM},
      {"d:/", DRIVE_CDROM},
      {"B:\\", DRIVE_NO_ROOT_DIR},
      {"C:\\dir\\", DRIVE_NO_ROOT_DIR},
      {"", DRIVE_NO_ROOT_DIR},
      {"1:\\", DRIVE_NO_ROOT_DIR},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetDriveTypeA(c.first), c.second) << c.first;
  EXPECT_TRUE(SetCurrentDirectoryA("D:\\"));
  // nullptr means the current drive, which is D after the call above.
  EXPECT_EQ(GetDriveTypeA(nullptr), static_cast<UINT>(DRIVE_CDROM));
  // Bits 0, 2, 3, 4 and 25 stand for A, C, D, E and Z, giving 0x0200001D.
  EXPECT_EQ(GetLogicalDrives(), 1u << 0 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 25);
}

TEST_F(name_calls, version_and_windows_directory_follow_machine_ini) {
  // With the fixture's machine the high bit of the version is clear and the low byte is 5; the
  // Windows directory "C:\WINDOWS" has 10 characters, and a 10-byte buffer gets 11, the size with
  // the terminator.
  EXPECT_EQ(GetVersion() & 0x80000000u, 0u);
  EXPECT_EQ(GetVersion() & 0xFF, 5u);
  char buffer[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryA(buffer, MAX_PATH), 10u);
  EXPECT_STREQ(buffer, "C:\\WINDOWS");
  EXPECT_EQ(GetWindowsDirectoryA(buffer, 10), 11u);

  // A machine of the "9x" family sets the high bit and gives 4 in the low byte.
  platform::machine::make_current(prefix.load(machine_ini("C = fixed:c\n", "9x")));
  EXPECT_EQ(GetVersion() & 0x80000000u, 0x80000000u);
  EXPECT_EQ(GetVersion() & 0xFF, 4u);
}

TEST(last_error, belongs_to_each_thread) {
  // The last error is per thread: the new thread starts at 0, and its own SetLastError does not
  // reach the main thread.
  SetLastError(ERROR_DISK_FULL);
  DWORD seen_by_other = 1;
  std::thread other([&] {
    seen_by_other = GetLastError();
    SetLastError(ERROR_CRC);
  });
  other.join();
  EXPECT_EQ(seen_by_other, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  // SetErrorMode returns the mode it replaces, so the second call gives back the flag set by the
  // first.
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), 0u);
  EXPECT_EQ(SetErrorMode(0), static_cast<UINT>(SEM_FAILCRITICALERRORS));
}

TEST(last_error, host_errors_map_to_the_codes_the_program_reads) {
  // Several host errors share one code: EACCES and EPERM both give access denied, ENOSPC and
  // EDQUOT both give disk full.
  const std::pair<int, DWORD> cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND},    {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},     {EPERM, ERROR_ACCESS_DENIED},
      {ENOMEM, ERROR_NOT_ENOUGH_MEMORY}, {EROFS, ERROR_WRITE_PROTECT},
      {ENOMEDIUM, ERROR_NOT_READY},      {EBUSY, ERROR_SHARING_VIOLATION},
      {ENOSPC, ERROR_DISK_FULL},         {EDQUOT, ERROR_DISK_FULL},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},  {EEXIST, ERROR_FILE_EXISTS},
      {EIO, ERROR_GEN_FAILURE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::win32_error_from_errno(c.first), c.second) << c.first;
}

} // namespace
