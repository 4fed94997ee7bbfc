#include "platform/volumes/short_names.h"

#include "platform/core/ascii_text.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace platform {
namespace {

bool is_short_name_char(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
    return true;
  return std::string("!#$%&'()-@^_`{}~").find(c) != std::string::npos;
}

bool is_short_part(const std::string& part, size_t max_length) {
  return part.size() <= max_length && std::all_of(part.begin(), part.end(), is_short_name_char);
}

// The characters of a long name that can stay in its alias, upper case.
std::string alias_part(const std::string& part) {
  std::string result;
  for (char c : part) {
    if (c == ' ' || c == '.')
      continue;
    result += is_short_name_char(c) ? ascii_upper(c) : '_';
  }
  return result;
}

std::string numbered_alias(const std::string& base, const std::string& extension, unsigned n) {
  std::string tail = "~" + std::to_string(n);
  std::string alias = base.substr(0, 8 - tail.size()) + tail;
  return extension.empty() ? alias : alias + "." + extension;
}

} // namespace

bool is_short_name(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == std::string::npos)
    return !name.empty() && is_short_part(name, 8);
  return dot > 0 && dot + 1 < name.size() && is_short_part(name.substr(0, dot), 8) &&
         is_short_part(name.substr(dot + 1), 3);
}

std::vector<std::string> short_names_of(const std::vector<std::string>& names) {
  std::vector<std::string> result(names.size());
  std::set<std::string> taken;
  for (size_t i = 0; i < names.size(); ++i)
    if (is_short_name(names[i])) {
      result[i] = ascii_upper(names[i]);
      taken.insert(result[i]);
    }
  std::vector<size_t> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
  for (size_t i : order) {
    if (!result[i].empty())
      continue;
    const std::string& name = names[i];
    size_t dot = name.rfind('.');
    bool has_extension = dot != std::string::npos && dot > 0;
    std::string base = alias_part(has_extension ? name.substr(0, dot) : name);
    std::string extension = has_extension ? alias_part(name.substr(dot + 1)).substr(0, 3) : "";
    if (base.empty())
      base = "_";
    unsigned n = 1;
    while (taken.count(numbered_alias(base, extension, n)))
      ++n;
    result[i] = numbered_alias(base, extension, n);
    taken.insert(result[i]);
  }
  return result;
}

} // namespace platform
