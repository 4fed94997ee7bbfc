// The layer's side of the FAT write benchmark: copies a host directory tree
// onto the root of drive A: through CreateFileA and WriteFile in 32 KB pieces,
// as the build writes its files. The machine comes from $VOLMOBLD_PREFIX.
#include "platform/win32.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t piece_size = 32 * 1024;

bool copy_file(const fs::path& source, const std::string& target, std::vector<char>& buffer) {
  std::ifstream in(source, std::ios::binary);
  HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!in || file == INVALID_HANDLE_VALUE)
    return false;
  bool ok = true;
  while (ok && in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    DWORD length = static_cast<DWORD>(in.gcount()), written = 0;
    if (length > 0)
      ok = WriteFile(file, buffer.data(), length, &written, nullptr) && written == length;
  }
  return CloseHandle(file) && ok;
}

// Files before subdirectories, each group in name order, so both sides of
// the benchmark fill the root the same way.
bool copy_tree(const fs::path& source, const std::string& target, std::vector<char>& buffer) {
  std::vector<fs::directory_entry> entries(fs::directory_iterator(source), {});
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::make_pair(a.is_directory(), a.path()) < std::make_pair(b.is_directory(), b.path());
  });
  for (const fs::directory_entry& entry : entries) {
    std::string name = target + "\\" + entry.path().filename().string();
    bool ok = entry.is_directory()
                  ? CreateDirectoryA(name.c_str(), nullptr) && copy_tree(entry.path(), name, buffer)
                  : copy_file(entry.path(), name, buffer);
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
