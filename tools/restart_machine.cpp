// volmobld-restart: the machine's restart as far as files go. It carries
// out the operations deferred to the next start, as the systems do when
// they boot: PendingFileRenameOperations on an nt machine, the [Rename]
// section of WININIT.INI on a 9x machine; then clears them.
#include "language/messages_language.h"
#include "language/own_text.h"
#include "platform/machine/code_page.h"
#include "platform/machine/machine.h"
#include "platform/win32.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const WCHAR session_manager[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const WCHAR pending_operations[] = u"PendingFileRenameOperations";

std::string utf8(const std::u16string& text) {
  return platform::utf8_from_wide(text);
}

// The step as done, else as failed with the error it gave.
void report(const std::string& done_step, const std::string& failed_step, bool done) {
  if (done)
    printf("%s\n", done_step.c_str());
  else
    printf("%s\n", own_format("%s (error %u)", failed_step.c_str(), GetLastError()).c_str());
}

void report_removal(const std::string& path, bool done) {
  report(own_format("remove directory %s", path.c_str()),
         own_format("could not remove directory %s", path.c_str()), done);
}

void report_deletion(const std::string& path, bool done) {
  report(own_format("delete %s", path.c_str()), own_format("could not delete %s", path.c_str()),
         done);
}

void report_move(const std::string& source, const std::string& target, bool done) {
  report(own_format("move %s to %s", source.c_str(), target.c_str()),
         own_format("could not move %s to %s", source.c_str(), target.c_str()), done);
}

// Deletes a file, or removes a directory when it is empty.
void delete_entry(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    printf("%s\n", own_format("already gone: %s", utf8(path).c_str()).c_str());
  else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    report_removal(utf8(path), RemoveDirectoryW(path.c_str()));
  else
    report_deletion(utf8(path), DeleteFileW(path.c_str()));
}

std::u16string without_nt_prefix(std::u16string path) {
  return path.compare(0, 4, u"\\??\\") == 0 ? path.substr(4) : path;
}

// The value's strings: source, then target or "" to delete, pair by pair.
std::vector<std::u16string> pending_strings(HKEY key) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  std::vector<std::u16string> strings;
  if (RegQueryValueExW(key, pending_operations, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ)
    return strings;
  std::u16string data(size / 2, u'\0');
  if (RegQueryValueExW(key, pending_operations, nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]),
                       &size) != ERROR_SUCCESS)
    return strings;
  if (!data.empty() && data.back() == u'\0')
    data.pop_back(); // the list's own terminator
  for (size_t at = 0; at < data.size();) {
    size_t end = data.find(u'\0', at);
    if (end == std::u16string::npos)
      end = data.size();
    strings.push_back(data.substr(at, end - at));
    at = end + 1;
  }
  return strings;
}

int restart_nt() {
  HKEY key;
  LONG error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, session_manager, 0, KEY_ALL_ACCESS, &key);
  if (error == ERROR_FILE_NOT_FOUND) {
    printf("%s\n", own_text("nothing pending"));
    return 0;
  }
  if (error != ERROR_SUCCESS) {
    fprintf(
        stderr, "volmobld-restart: %s\n",
        own_format("the registry cannot be read (error %ld)", static_cast<long>(error)).c_str());
    return 2;
  }
  std::vector<std::u16string> strings = pending_strings(key);
  if (strings.empty())
    printf("%s\n", own_text("nothing pending"));
  for (size_t i = 0; i < strings.size(); i += 2) {
    std::u16string source = without_nt_prefix(strings[i]);
    std::u16string target = i + 1 < strings.size() ? strings[i + 1] : u"";
    if (target.empty()) {
      delete_entry(source);
      continue;
    }
    bool replace = target[0] == u'!';
    target = without_nt_prefix(replace ? target.substr(1) : target);
    report_move(
        utf8(source), utf8(target),
        MoveFileExW(source.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0));
  }
  error = RegDeleteValueW(key, pending_operations);
  RegCloseKey(key);
  return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND ? 0 : 2;
}

std::string read_text(const std::string& path, bool* found) {
  std::string text;
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  *found = file != INVALID_HANDLE_VALUE;
  if (!*found)
    return text;
  char buffer[4096];
  DWORD got;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  CloseHandle(file);
  return text;
}

bool same_letters(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

void carry_out_wininit_line(const std::string& line) {
  size_t equals = line.find('=');
  if (equals == std::string::npos)
    return;
  std::string target = line.substr(0, equals);
  std::string source = line.substr(equals + 1);
  std::string shown = platform::utf8_from_code_page(source);
  if (same_letters(target, "NUL"))
    report_deletion(shown, DeleteFileA(source.c_str()));
  else if (same_letters(target, "DIRNUL"))
    report_removal(shown, RemoveDirectoryA(source.c_str()));
  else {
    DeleteFileA(target.c_str());
    report_move(shown, platform::utf8_from_code_page(target),
                MoveFileA(source.c_str(), target.c_str()));
  }
}

// Like the 9x start: the [Rename] lines in order, then WININIT.INI
// becomes WININIT.BAK.
int restart_9x() {
  char windows[MAX_PATH];
  UINT length = GetWindowsDirectoryA(windows, sizeof windows);
  if (length == 0 || length >= sizeof windows)
    return 2;
  std::string ini = std::string(windows) + "\\WININIT.INI";
  bool found;
  std::string text = read_text(ini, &found);
  if (!found) {
    printf("%s\n", own_text("nothing pending"));
    return 0;
  }
  bool in_rename = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty() && line[0] == '[')
      in_rename = same_letters(line, "[Rename]");
    else if (in_rename && !line.empty())
      carry_out_wininit_line(line);
  }
  std::string backup = std::string(windows) + "\\WININIT.BAK";
  DeleteFileA(backup.c_str());
  return MoveFileA(ini.c_str(), backup.c_str()) ? 0 : 2;
}

const char program[] = "volmobld-restart";

void print_help() {
  printf(
      own_text("Usage: %s [--help | --version]\n"
               "Carry out the file operations that the last removal of Volumora left for the\n"
               "next restart of the machine, as its family does when it starts, and print each\n"
               "step.\n"
               "\n"
               "      --help     display this help and exit\n"
               "      --version  output version information and exit\n"
               "\n"
               "The machine is the one of $VOLMOBLD_PREFIX (default ~/.volmobld); where there is\n"
               "none yet, nothing is pending and none is made. See volmobld-restart(1).\n"),
      program);
}

int wrong_usage(const std::string& message) {
  fprintf(stderr, "%s: %s\n%s\n", program, message.c_str(),
          own_format("Try '%s --help' for more information.", program).c_str());
  return 2;
}

// A prefix without machine.ini has had no removal: nothing to make for that.
bool machine_exists() {
  const std::string ini = platform::machine::default_prefix() + "/machine.ini";
  return access(ini.c_str(), F_OK) == 0;
}

} // namespace

int main(int argc, char** argv) {
  // Heeded before main() (language/messages_language.h); here only checked.
  const std::string wrong_language = language_switch_complaint(take_language_switches(argc, argv));
  if (!wrong_language.empty())
    return wrong_usage(wrong_language);
  if (argc == 2 && strcmp(argv[1], "--help") == 0) {
    print_help();
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("%s %s\n", program, VOLMOBLD_VERSION);
    return 0;
  }
  if (argc > 1)
    return wrong_usage(strncmp(argv[1], "-", 1) == 0
                           ? own_format("unrecognized option '%s'", argv[1])
                           : own_format("extra operand '%s'", argv[1]));
  if (!machine_exists()) {
    printf("%s\n", own_text("nothing pending"));
    return 0;
  }
  return (GetVersion() & 0x80000000u) != 0 ? restart_9x() : restart_nt();
}
