// machine.ini: [system] settings and the [drives] table.
#include "language/own_text.h"
#include "platform/core/ascii_text.h"
#include "platform/machine/code_page.h"
#include "platform/machine/ini_file.h"
#include "platform/machine/machine.h"

#include <set>

namespace platform {
namespace {

struct ini_problem {
  int line;
  std::string message;
};

// One of two words, without regard to letter case.
bool choose(const ini_line& line, const char* yes, const char* no, bool* out,
            ini_problem* problem) {
  if (same_ignoring_case(line.value, yes) || same_ignoring_case(line.value, no)) {
    *out = same_ignoring_case(line.value, yes);
    return true;
  }
  *problem = {line.number, own_format("%s must be %s or %s, not '%s'", line.key.c_str(), yes, no,
                                      line.value.c_str())};
  return false;
}

bool drive_path_value(const ini_line& line, std::string* out, ini_problem* problem) {
  const std::string& v = line.value;
  bool absolute = v.size() >= 3 && ascii_upper(v[0]) >= 'A' && ascii_upper(v[0]) <= 'Z' &&
                  v[1] == ':' && (v[2] == '\\' || v[2] == '/');
  if (!absolute) {
    *problem = {line.number,
                own_format("%s must be a full drive path such as C:\\WINDOWS, not '%s'",
                           line.key.c_str(), v.c_str())};
    return false;
  }
  *out = v;
  return true;
}

bool system_setting(const ini_line& line, machine_config* config, ini_problem* problem) {
  std::string key = ascii_lower(line.key);
  if (key == "family")
    return choose(line, "9x", "nt", &config->family_9x, problem);
  if (key == "shutdown")
    return choose(line, "allowed", "denied", &config->shutdown_allowed, problem);
  if (key == "restart")
    return choose(line, "system", "record", &config->restart_system, problem);
  if (key == "windows")
    return drive_path_value(line, &config->windows_dir, problem);
  if (key == "desktop")
    return drive_path_value(line, &config->desktop_dir, problem);
  if (key == "codepage") {
    if (is_code_page_name(line.value)) {
      config->codepage = line.value;
      return true;
    }
    *problem = {line.number, own_format("code page '%s' has no ICU converter", line.value.c_str())};
    return false;
  }
  *problem = {line.number, own_format("unknown key '%s' in [system]", line.key.c_str())};
  return false;
}

std::string host_path_against(const std::string& prefix, const std::string& path) {
  return path.front() == '/' ? path : prefix + "/" + path;
}

drive_kind kind_named(const std::string& type) {
  if (type == "floppy")
    return drive_kind::floppy;
  if (type == "fixed")
    return drive_kind::fixed;
  if (type == "cdrom")
    return drive_kind::cdrom;
  return drive_kind::none;
}

bool drive_entry(const ini_line& line, const std::string& prefix, machine_config* config,
                 ini_problem* problem) {
  if (line.key.size() != 1 || ascii_upper(line.key[0]) < 'A' || ascii_upper(line.key[0]) > 'Z') {
    *problem = {line.number,
                own_format("a drive letter A to Z is expected, not '%s'", line.key.c_str())};
    return false;
  }
  size_t colon = line.value.find(':');
  drive d;
  if (colon != std::string::npos)
    d.kind = kind_named(ascii_lower(trimmed(line.value.substr(0, colon))));
  if (d.kind == drive_kind::none) {
    *problem = {
        line.number,
        own_format("drive %s needs TYPE:HOST-PATH with TYPE floppy, fixed or cdrom, not '%s'",
                   line.key.c_str(), line.value.c_str())};
    return false;
  }
  std::string path = trimmed(line.value.substr(colon + 1));
  if (path.empty()) {
    *problem = {line.number, own_format("drive %s has no host path", line.key.c_str())};
    return false;
  }
  d.host_path = host_path_against(prefix, path);
  config->drives[ascii_upper(line.key[0]) - 'A'] = d;
  return true;
}

bool apply_line(const ini_line& line, const std::string& prefix, machine_config* config,
                ini_problem* problem) {
  std::string section = ascii_lower(line.section);
  if (section != "system" && section != "drives") {
    *problem = {line.number, own_format("unknown section [%s]", line.section.c_str())};
    return false;
  }
  if (line.key.empty())
    return true;
  if (section == "system")
    return system_setting(line, config, problem);
  if (same_ignoring_case(line.key, "floppies"))
    return choose(line, "auto", "none", &config->host_floppies, problem);
  return drive_entry(line, prefix, config, problem);
}

} // namespace

bool parse_machine_ini(const std::string& text, const std::string& file_name,
                       const std::string& prefix, machine_config* out, machine_error* error) {
  std::vector<ini_line> lines;
  ini_syntax_error syntax;
  if (!read_ini(text, &lines, &syntax)) {
    *error = {file_name, syntax.line, syntax.message};
    return false;
  }
  machine_config config;
  std::set<std::string> seen;
  for (const ini_line& line : lines) {
    ini_problem problem{0, ""};
    std::string name = ascii_lower(line.section) + "/" + ascii_lower(line.key);
    bool ok = line.key.empty() || seen.insert(name).second;
    if (!ok)
      problem = {line.number,
                 own_format("'%s' is given twice in [%s]", line.key.c_str(), line.section.c_str())};
    else
      ok = apply_line(line, prefix, &config, &problem);
    if (!ok) {
      *error = {file_name, problem.line, problem.message};
      return false;
    }
  }
  *out = config;
  return true;
}

} // namespace platform
