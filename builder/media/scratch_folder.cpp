#include "builder/media/scratch_folder.h"

#include <ftw.h>

#include <cstdio>
#include <cstdlib>

namespace {

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

std::string temporary_folder() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

} // namespace

scratch_folder::scratch_folder() : scratch_folder(temporary_folder() + "/volmobld-") {}

scratch_folder::scratch_folder(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr)
    path_ = pattern;
}

// nftw, not std::filesystem: with the C++ runtime linked in statically, that
// would bring its streams and locales along, a megabyte of the program.
scratch_folder::~scratch_folder() {
  if (!path_.empty())
    nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}
