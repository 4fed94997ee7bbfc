#include "platform/machine/drive_paths.h"

#include "platform/core/ascii_text.h"
#include "platform/host/host_calls.h"
#include "platform/host/host_paths.h"
#include "platform/machine/machine.h"
#include "platform/volumes/host_names.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_letter(char c) {
  return ascii_upper(c) >= 'A' && ascii_upper(c) <= 'Z';
}

std::vector<std::string> split(const std::string& text, bool (*separator)(char)) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (separator(c)) {
      if (!part.empty())
        parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty())
    parts.push_back(part);
  return parts;
}

bool valid_component(const std::string& component) {
  for (char c : component)
    if (static_cast<unsigned char>(c) < 0x20 || strchr("<>:\"|?*", c) != nullptr)
      return false;
  return true;
}

// Windows drops trailing dots and blanks of a name: "FILE." is "FILE".
std::string without_trailing_dots(const std::string& component) {
  size_t end = component.find_last_not_of(". ");
  return end == std::string::npos ? "" : component.substr(0, end + 1);
}

// Applies the components of a name to a stack of components, "." and ".."
// included; ".." at the root stays at the root.
bool walk(std::vector<std::string>* stack, const std::string& name) {
  for (const std::string& raw : split(name, is_separator)) {
    if (raw == "..") {
      if (!stack->empty())
        stack->pop_back();
      continue;
    }
    std::string component = without_trailing_dots(raw);
    if (component.empty())
      continue;
    if (!valid_component(component))
      return false;
    stack->push_back(component);
  }
  return true;
}

std::string joined(const std::vector<std::string>& components) {
  std::string text;
  for (const std::string& component : components)
    text += (text.empty() ? "" : "\\") + component;
  return text;
}

bool is_slash(char c) {
  return c == '/';
}

// An absolute host path without symbolic links where it exists, else
// without ".", ".." and doubled slashes.
std::string canonical_host_path(const std::string& path) {
  std::string absolute = absolute_host_path(path);
  char resolved[PATH_MAX];
  if (host_calls().realpath(absolute.c_str(), resolved) != nullptr)
    return resolved;
  std::vector<std::string> stack;
  for (const std::string& part : split(absolute, is_slash)) {
    if (part == "..") {
      if (!stack.empty())
        stack.pop_back();
    } else if (part != ".") {
      stack.push_back(part);
    }
  }
  std::string result;
  for (const std::string& part : stack)
    result += "/" + part;
  return result.empty() ? "/" : result;
}

bool is_below(const std::string& root, const std::string& path) {
  if (root == "/")
    return true;
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

bool is_directory_drive(const drive& d) {
  return d.kind == drive_kind::fixed || d.kind == drive_kind::cdrom;
}

} // namespace

bool locate(const machine& m, const std::string& name, drive_location* out) {
  if (name.empty())
    return false;
  const drive_location& current = m.current_directory();
  drive_location result;
  std::string rest = name;
  bool absolute;
  if (name.size() >= 2 && name[1] == ':' && is_letter(name[0])) {
    result.letter = ascii_upper(name[0]);
    rest = name.substr(2);
    absolute = !rest.empty() && is_separator(rest.front());
    // Only the current drive remembers a directory.
    if (!absolute && result.letter == current.letter)
      result.path = current.path;
  } else if (is_separator(name[0])) {
    if (name.size() > 1 && is_separator(name[1]))
      return false; // a network or device name
    result.letter = current.letter;
  } else {
    result = current;
  }
  if (result.letter == 0)
    return false;
  std::vector<std::string> components = split(result.path, is_separator);
  if (!walk(&components, rest))
    return false;
  result.path = joined(components);
  *out = result;
  return true;
}

std::string drive_path_text(const drive_location& location) {
  return std::string(1, location.letter) + ":\\" + location.path;
}

bool host_path_of(const machine& m, const drive_location& location, std::string* out) {
  const drive& d = m.drive_at(location.letter);
  if (!is_directory_drive(d))
    return false;
  size_t missing;
  *out = find_host_path(d.host_path, location.path, &missing);
  return true;
}

bool locate_host(const machine& m, const std::string& host_path, drive_location* out) {
  std::string path = canonical_host_path(host_path);
  char best_letter = 0;
  std::string best_root;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const drive& d = m.drive_at(letter);
    if (!is_directory_drive(d))
      continue;
    std::string root = canonical_host_path(d.host_path);
    if (is_below(root, path) && (best_letter == 0 || root.size() > best_root.size())) {
      best_letter = letter;
      best_root = root;
    }
  }
  if (best_letter == 0)
    return false;
  out->letter = best_letter;
  out->path = joined(split(path.substr(best_root == "/" ? 0 : best_root.size()), is_slash));
  return true;
}

bool drive_path_of_host(const machine& m, const std::string& host_path, std::string* out) {
  drive_location location;
  if (!locate_host(m, host_path, &location))
    return false;
  *out = drive_path_text(location);
  return true;
}

} // namespace platform
