#include "platform/volumes/host_names.h"

#include "platform/core/ascii_text.h"
#include "platform/core/unicode_text.h"
#include "platform/host/host_calls.h"
#include "platform/volumes/short_names.h"

#include <algorithm>
#include <dirent.h>

namespace platform {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return host_calls().lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// The stored name of a component in directory, or "" when there is none.
std::string stored_name(const std::string& directory, const std::string& name) {
  if (exists(join(directory, name)))
    return name;
  std::vector<std::string> names;
  host_directory_names(directory, &names);
  for (const std::string& candidate : names)
    if (same_name(candidate, name))
      return candidate;
  if (name.find('~') == std::string::npos)
    return "";
  std::vector<std::string> aliases = short_names_of(names);
  for (size_t i = 0; i < names.size(); ++i)
    if (same_ignoring_case(aliases[i], name))
      return names[i];
  return "";
}

} // namespace

bool host_directory_names(const std::string& directory, std::vector<std::string>* out) {
  DIR* dir = host_calls().opendir(directory.c_str());
  if (dir == nullptr)
    return false;
  while (const dirent* entry = host_calls().readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..")
      out->push_back(name);
  }
  host_calls().closedir(dir);
  std::sort(out->begin(), out->end());
  return true;
}

std::string find_host_path(const std::string& root, const std::string& path, size_t* missing) {
  std::string result = root;
  *missing = 0;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos)
      end = path.size();
    std::string component = path.substr(start, end - start);
    std::string name = *missing == 0 ? stored_name(result, component) : "";
    if (name.empty()) {
      name = component;
      ++*missing;
    }
    result = join(result, name);
    start = end + 1;
  }
  return result;
}

std::string host_identity(const struct stat& st) {
  return "host:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

} // namespace platform
