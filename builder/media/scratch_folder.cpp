#include "builder/media/scratch_folder.h"

#include "platform/host/host_calls.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

using platform::host_calls;

namespace {

std::string temporary_folder() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

// path and what it holds, as far as they go; links are removed, not followed.
void remove_tree(const std::string& path) {
  struct stat info;
  if (host_calls().lstat(path.c_str(), &info) != 0)
    return;
  if (!S_ISDIR(info.st_mode)) {
    host_calls().unlink(path.c_str());
    return;
  }
  std::vector<std::string> names;
  if (DIR* listing = host_calls().opendir(path.c_str())) {
    while (const dirent* entry = host_calls().readdir(listing))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.emplace_back(entry->d_name);
    host_calls().closedir(listing);
  }
  for (const std::string& name : names)
    remove_tree(path + "/" + name);
  host_calls().rmdir(path.c_str());
}

} // namespace

scratch_folder::scratch_folder() : scratch_folder(temporary_folder() + "/volmobld-") {}

scratch_folder::scratch_folder(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  if (host_calls().mkdtemp(pattern.data()) != nullptr)
    path_ = pattern;
}

// By hand, not std::filesystem: with the C++ runtime linked in statically,
// that would bring its streams and locales along, a megabyte of the program.
scratch_folder::~scratch_folder() {
  if (!path_.empty())
    remove_tree(path_);
}
