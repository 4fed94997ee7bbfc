// The layer's side of the FAT write benchmark: copies a host directory tree
// onto the root of drive A: through CreateFileA and WriteFile in 32 KB pieces,
// as the build writes its files. The machine comes from $VOLMOBLD_PREFIX.
// The host side is read with plain POSIX calls, as mcopy reads it, so that
// both sides of the benchmark differ only in how they write the diskette.
#include "platform/win32.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t piece_size = 32 * 1024;

bool copy_file(const std::string& source, const std::string& target, std::vector<char>& buffer) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = in >= 0 && file != INVALID_HANDLE_VALUE;
  // A regular file reads short only at its end.
  for (ssize_t length = static_cast<ssize_t>(buffer.size());
       ok && length == static_cast<ssize_t>(buffer.size());) {
    length = read(in, buffer.data(), buffer.size());
    DWORD written = 0;
    ok = length >= 0 && (length == 0 || (WriteFile(file, buffer.data(), static_cast<DWORD>(length),
                                                   &written, nullptr) &&
                                         written == static_cast<DWORD>(length)));
  }
  if (in >= 0)
    close(in);
  return file != INVALID_HANDLE_VALUE && CloseHandle(file) && ok;
}

struct source_entry {
  bool is_directory;
  std::string name;
  bool operator<(const source_entry& other) const {
    return is_directory != other.is_directory ? other.is_directory : name < other.name;
  }
};

std::vector<source_entry> entries_of(const std::string& source) {
  std::vector<source_entry> entries;
  DIR* dir = opendir(source.c_str());
  if (dir == nullptr)
    return entries;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    bool is_directory = e->d_type == DT_DIR;
    struct stat st;
    if (e->d_type == DT_UNKNOWN && stat((source + "/" + name).c_str(), &st) == 0)
      is_directory = S_ISDIR(st.st_mode);
    if (name != "." && name != "..")
      entries.push_back({is_directory, name});
  }
  closedir(dir);
  return entries;
}

// Files before subdirectories, each group in name order, so both sides of
// the benchmark fill the root the same way.
bool copy_tree(const std::string& source, const std::string& target, std::vector<char>& buffer) {
  std::vector<source_entry> entries = entries_of(source);
  std::sort(entries.begin(), entries.end());
  for (const source_entry& entry : entries) {
    std::string from = source + "/" + entry.name, name = target + "\\" + entry.name;
    bool ok = entry.is_directory
                  ? CreateDirectoryA(name.c_str(), nullptr) && copy_tree(from, name, buffer)
                  : copy_file(from, name, buffer);
    if (!ok) {
      fprintf(stderr, "fat_copy_program: %s: Windows error %u\n", name.c_str(),
              static_cast<unsigned>(GetLastError()));
      return false;
    }
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: fat_copy_program SOURCE-DIRECTORY\n");
    return 2;
  }
  std::vector<char> buffer(piece_size);
  return copy_tree(argv[1], "A:", buffer) ? 0 : 1;
}
