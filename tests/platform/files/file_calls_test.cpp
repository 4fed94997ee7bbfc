// The calls on file handles.
#include "calls_fixture.h"
#include "platform/host/module_file.h"
#include "platform/machine/drive_paths.h"
#include "platform/volumes/volume.h"
#include "shell_command.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

class file_calls : public machine_calls {
protected:
  std::string read_all(HANDLE file) {
    std::string text;
    char buffer[64];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
      text.append(buffer, got);
    return text;
  }
};

struct disposition_case {
  DWORD disposition;
  bool exists;
  DWORD error; // of a failed open, or the last error after success
  bool opens;
  const char* content_after; // nullptr: no file
};

TEST_F(file_calls, dispositions_behave_as_on_windows) {
  const disposition_case cases[] = {
      {CREATE_NEW, true, ERROR_FILE_EXISTS, false, "old"},
      {CREATE_NEW, false, ERROR_SUCCESS, true, ""},
      {CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, true, ""},
      {CREATE_ALWAYS, false, ERROR_SUCCESS, true, ""},
      {OPEN_EXISTING, true, ERROR_SUCCESS, true, "old"},
      {OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, false, nullptr},
      {OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, true, "old"},
      {OPEN_ALWAYS, false, ERROR_SUCCESS, true, ""},
      {TRUNCATE_EXISTING, true, ERROR_SUCCESS, true, ""},
      {TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, false, nullptr},
  };
  for (const disposition_case& c : cases) {
    fs::remove(prefix.host("c/file.txt"));
    if (c.exists)
      prefix.put("c/file.txt", "old");
    SetLastError(12345);
    HANDLE file = open("C:\\FILE.TXT", GENERIC_WRITE, 0, c.disposition);
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    // An existing file is found whatever the case; a new one takes the given name.
    std::string host_name = c.exists ? "c/file.txt" : "c/FILE.TXT";
    EXPECT_EQ(fs::exists(prefix.host(host_name)), c.content_after != nullptr);
    if (c.content_after != nullptr) {
      EXPECT_EQ(prefix.content(host_name), c.content_after);
    }
    fs::remove(prefix.host("c/FILE.TXT"));
  }
}

TEST_F(file_calls, opening_fails_with_the_windows_errors) {
  prefix.make_directory("c/dir");
  struct {
    const char* name;
    DWORD access;
    DWORD disposition;
    DWORD error;
  } cases[] = {
      {"C:\\missing\\file.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {"C:\\missing\\file.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {"C:\\dir", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"C:\\", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"C:\\dir", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
      {"C:\\x.txt", GENERIC_WRITE, 0, ERROR_INVALID_PARAMETER},
      {"C:\\x.txt", GENERIC_WRITE, 6, ERROR_INVALID_PARAMETER},
      {"C:\\x.txt", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {"C:\\a*b", GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_NAME},
      {"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {"B:\\x.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {"A:\\x.txt", GENERIC_READ, OPEN_EXISTING, ERROR_NOT_READY},
      {"A:\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_NOT_READY},
      {"D:\\DISC.TXT", GENERIC_WRITE, OPEN_EXISTING, ERROR_WRITE_PROTECT},
      {"D:\\new.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_WRITE_PROTECT},
      {"\\\\.\\C:", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"\\\\.\\nothing", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(open(c.name, c.access, 0, c.disposition), INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(file_calls, a_cdrom_is_read_but_never_written) {
  HANDLE file = open("d:\\disc.txt", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(read_all(file), "on the disc");
  CloseHandle(file);
  EXPECT_TRUE(GetFileAttributesA("D:\\DISC.TXT") & FILE_ATTRIBUTE_READONLY);
}

TEST_F(file_calls, a_floppy_without_its_disk_opens_as_a_device_but_is_not_ready) {
  HANDLE disk = open("\\\\.\\A:", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  DWORD error = GetLastError();
  if (disk != INVALID_HANDLE_VALUE) {
    char sector[512];
    DWORD done = 99;
    error = error_of(ReadFile(disk, sector, sizeof sector, &done, nullptr));
    EXPECT_EQ(done, 0u);
    CloseHandle(disk);
  }
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_READY));
}

TEST_F(file_calls, a_cdrom_drive_without_its_directory_has_no_disc) {
  fs::remove_all(prefix.host("cd"));
  EXPECT_EQ(open("D:\\DISC.TXT", GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
}

TEST_F(file_calls, names_reach_files_in_any_letter_case_and_with_either_separator) {
  prefix.put("c/Dir/File.TXT", "content");
  HANDLE file = open("C:/DIR\\file.txt", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(read_all(file), "content");
  CloseHandle(file);
  file = open("c:\\dir\\New.txt", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(fs::exists(prefix.host("c/Dir/New.txt")));
}

struct share_case {
  DWORD first_access, first_share, second_access, second_share;
  bool second_opens;
};

TEST_F(file_calls, share_modes_hold_between_handles) {
  const DWORD r = GENERIC_READ, w = GENERIC_WRITE, sr = FILE_SHARE_READ, sw = FILE_SHARE_WRITE;
  const share_case cases[] = {
      {r, sr, r, sr, true},       {r, sr, w, 0, false},
      {w, 0, r, sr, false},       {r, sr | sw, w, sr, true},
      {r, 0, r, sr, false},       {w, sw, w, sw, true},
      {w, sr | sw, r, sr, false}, {r | w, sr | sw, r | w, sr | sw, true},
      {0, 0, r | w, 0, true},     {r | w, 0, 0, 0, true},
  };
  prefix.put("c/data.bin", "data");
  for (const share_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first_access << "/" << c.first_share << " then "
                                    << c.second_access << "/" << c.second_share);
    HANDLE first = open("C:\\data.bin", c.first_access, c.first_share);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Another spelling and another drive reach the same file.
    for (const std::string& name : {std::string("c:\\DATA.BIN"), through_z("c/data.bin")}) {
      HANDLE second = open(name.c_str(), c.second_access, c.second_share);
      EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens) << name;
      if (second != INVALID_HANDLE_VALUE)
        CloseHandle(second);
      else
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    CloseHandle(first);
    HANDLE again = open("C:\\data.bin", c.second_access, c.second_share);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "once the first handle is closed";
    CloseHandle(again);
  }
}

TEST_F(file_calls, reading_and_writing_move_the_handles_own_position) {
  HANDLE writer = open("C:\\data.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(writer, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(done, 10u);
  HANDLE reader = open("C:\\data.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  char buffer[4] = {};
  ASSERT_TRUE(ReadFile(reader, buffer, 4, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "0123");
  // The end of the file reads as success with no bytes.
  ASSERT_TRUE(ReadFile(writer, buffer, 4, &done, nullptr));
  EXPECT_EQ(done, 0u);
  CloseHandle(reader);
  CloseHandle(writer);
}

TEST_F(file_calls, a_handle_does_only_what_it_was_opened_for) {
  prefix.put("c/data.bin", "data");
  HANDLE reader = open("C:\\data.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  HANDLE writer = open(through_z("c/data.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char buffer[4];
  DWORD done = 99;
  EXPECT_EQ(error_of(WriteFile(reader, "x", 1, &done, nullptr)), ERROR_ACCESS_DENIED);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(error_of(SetEndOfFile(reader)), ERROR_ACCESS_DENIED);
  EXPECT_EQ(error_of(FlushFileBuffers(reader)), ERROR_ACCESS_DENIED);
  EXPECT_EQ(error_of(ReadFile(writer, buffer, 4, &done, nullptr)), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(FlushFileBuffers(writer));
  CloseHandle(reader);
  CloseHandle(writer);
}

TEST_F(file_calls, the_file_pointer_moves_like_windows_moves_it) {
  prefix.put("c/data.bin", "0123456789");
  HANDLE file = open("C:\\data.bin", GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
  EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_CURRENT), 5u);

  SetLastError(0);
  EXPECT_EQ(SetFilePointer(file, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 5u) << "a failed move stays put";

  // With a high part 0xFFFFFFFF is a position, told apart by the last error.
  LONG high = 1;
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(high, 1);
  char buffer[4];
  DWORD done = 99;
  EXPECT_TRUE(ReadFile(file, buffer, 4, &done, nullptr));
  EXPECT_EQ(done, 0u);

  high = -1;
  EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));

  // Without a high part a position beyond 4 GB cannot be answered.
  high = 1;
  SetFilePointer(file, 0, &high, FILE_BEGIN);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  EXPECT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
  EXPECT_TRUE(SetEndOfFile(file)) << "also lengthens";
  CloseHandle(file);
  EXPECT_EQ(prefix.content("c/data.bin"), std::string("0123\0\0", 6));
}

TEST_F(file_calls, unknown_handles_are_invalid) {
  char buffer[4];
  DWORD done;
  for (HANDLE bad : {INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr),
                     reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7ffffff0))}) {
    EXPECT_EQ(error_of(CloseHandle(bad)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(error_of(ReadFile(bad, buffer, 4, &done, nullptr)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(error_of(WriteFile(bad, buffer, 4, &done, nullptr)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetFilePointer(bad, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  HANDLE file = open("C:\\x.bin", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(error_of(FindClose(file)), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(error_of(CloseHandle(file)), ERROR_INVALID_HANDLE) << "closed twice";
}

TEST_F(file_calls, delete_on_close_removes_the_file_with_its_last_handle) {
  HANDLE first = open("C:\\temp.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  EXPECT_EQ(open("C:\\temp.bin", GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE)
      << "others must share deletion";
  HANDLE second =
      open("C:\\temp.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  CloseHandle(first);
  EXPECT_TRUE(fs::exists(prefix.host("c/temp.bin")));
  CloseHandle(second);
  EXPECT_FALSE(fs::exists(prefix.host("c/temp.bin")));
}

// The test program plays the running program here.
TEST_F(file_calls, the_programs_own_file_counts_as_open_for_reading) {
  char name[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
  std::string expected;
  ASSERT_TRUE(platform::drive_path_of_host(platform::machine::current(),
                                           platform::module_host_path(), &expected));
  EXPECT_EQ(std::string(name), expected);
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(expected.substr(0, 3), "Z:\\");

  HANDLE file = open(name, GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char magic[4];
  DWORD done = 0;
  EXPECT_TRUE(ReadFile(file, magic, 4, &done, nullptr));
  EXPECT_EQ(std::string(magic, done), "\x7f"
                                      "ELF");
  CloseHandle(file);

  EXPECT_EQ(open(name, GENERIC_WRITE, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(open(name, GENERIC_READ, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(error_of(DeleteFileA(name)), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(error_of(MoveFileA(name, "C:\\moved")), ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(fs::exists(platform::module_host_path()));
}

TEST_F(file_calls, a_module_name_too_long_for_the_buffer_comes_back_cut) {
  char name[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
  ASSERT_GT(length, 4u);
  char small[5];
  memset(small, 'x', sizeof small);
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), std::string(name, 4));
}

// The host's device that is always full stands in for a full disk.
TEST_F(file_calls, a_full_host_disk_answers_disk_full) {
  HANDLE full = open("Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(full, INVALID_HANDLE_VALUE);
  DWORD done = 99;
  EXPECT_EQ(error_of(WriteFile(full, "data", 4, &done, nullptr)), ERROR_DISK_FULL);
  EXPECT_EQ(done, 0u);
  CloseHandle(full);
}

// The calls over a FAT diskette image instead of a host directory; mtools
// checks what lands on the disk.
TEST_F(file_calls, files_reach_a_floppy_image) {
  std::string image = prefix.host("disk.img");
  ASSERT_EQ(platform::format_floppy_image(image, 1440), static_cast<DWORD>(ERROR_SUCCESS));
  platform::machine::make_current(prefix.load(machine_ini("A = floppy:disk.img\n")));
  ASSERT_TRUE(CreateDirectoryA("A:\\DIR", nullptr));
  HANDLE file = open("a:\\dir\\kelvane.sys", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(file, "boot loader", 11, &done, nullptr));
  CloseHandle(file);

  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA("A:\\DIR\\*.*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::vector<std::string> names;
  do
    names.push_back(data.cFileName);
  while (FindNextFileA(find, &data));
  FindClose(find);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "kelvane.sys"}));
  EXPECT_EQ(error_of(RemoveDirectoryA("A:\\DIR")), ERROR_DIR_NOT_EMPTY);

  command_result typed = run_command("mtype -i " + shell_quoted(image) + " ::/DIR/KELVANE.SYS");
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.output, "boot loader");
}

} // namespace
