#include "platform/machine/machine.h"

#include "language/own_text.h"
#include "platform/core/ascii_text.h"
#include "platform/host/host_calls.h"
#include "platform/host/host_paths.h"
#include "platform/host/whole_transfers.h"
#include "platform/machine/default_machine.h"
#include "platform/machine/host_floppies.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string absolute(const std::string& path) {
  std::string result = absolute_host_path(path);
  while (result.size() > 1 && result.back() == '/')
    result.pop_back();
  return result;
}

std::string home_directory() {
  const char* home = getenv("HOME");
  if (home != nullptr && *home != '\0')
    return home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr ? user->pw_dir : "/";
}

drive_location initial_directory(const machine& m) {
  drive_location location;
  if (locate_host(m, working_directory(), &location))
    return location;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    drive_kind kind = m.drive_at(letter).kind;
    if (kind == drive_kind::fixed || kind == drive_kind::cdrom)
      return drive_location{letter, ""};
  }
  return location;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return host_calls().stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::unique_ptr<machine>& current_machine() {
  static std::unique_ptr<machine> instance;
  return instance;
}

} // namespace

std::string machine::default_prefix() {
  const char* prefix = getenv("VOLMOBLD_PREFIX");
  if (prefix != nullptr && *prefix != '\0')
    return absolute(prefix);
  return home_directory() + "/.volmobld";
}

bool machine::load(const std::string& prefix, machine* out, machine_error* error) {
  machine m;
  m.prefix_ = absolute(prefix);
  std::string ini = m.prefix_ + "/machine.ini";
  struct stat st;
  if (host_calls().stat(ini.c_str(), &st) != 0 && errno == ENOENT &&
      !create_default_machine(m.prefix_, error))
    return false;
  std::string text;
  if (!read_whole_file(ini, &text)) {
    *error = {ini, 0, own_format("cannot be read: %s", strerror(errno))};
    return false;
  }
  if (!parse_machine_ini(text, ini, m.prefix_, &m.config_, error))
    return false;
  if (m.config_.host_floppies)
    assign_floppy_letters(host_floppy_devices(), &m.config_);
  m.current_directory_ = initial_directory(m);
  *out = std::move(m);
  return true;
}

machine& machine::current() {
  std::unique_ptr<machine>& instance = current_machine();
  if (!instance) {
    machine m;
    machine_error error;
    if (!load(default_prefix(), &m, &error)) {
      fprintf(stderr, "volmobld: %s\n", describe(error).c_str());
      exit(2);
    }
    instance = std::make_unique<machine>(std::move(m));
  }
  return *instance;
}

std::string describe(const machine_error& error) {
  std::string where = error.file;
  if (error.line > 0)
    where += ":" + std::to_string(error.line);
  return where + ": " + error.message;
}

machine machine::with_config(const std::string& prefix, const machine_config& config) {
  machine m;
  m.prefix_ = absolute(prefix);
  m.config_ = config;
  m.current_directory_ = initial_directory(m);
  return m;
}

void machine::make_current(machine m) {
  current_machine() = std::make_unique<machine>(std::move(m));
}

const drive& machine::drive_at(char letter) const {
  static const drive no_drive;
  char upper = ascii_upper(letter);
  return upper >= 'A' && upper <= 'Z' ? config_.drives[upper - 'A'] : no_drive;
}

void machine::set_drive(char letter, const drive& d) {
  char upper = ascii_upper(letter);
  if (upper >= 'A' && upper <= 'Z')
    config_.drives[upper - 'A'] = d;
}

std::shared_ptr<volume> machine::mount(char letter, DWORD* error) const {
  const drive& d = drive_at(letter);
  *error = ERROR_SUCCESS;
  switch (d.kind) {
  case drive_kind::none:
    *error = ERROR_PATH_NOT_FOUND;
    return nullptr;
  case drive_kind::floppy:
    return open_floppy_volume(d.host_path, error);
  case drive_kind::fixed:
  case drive_kind::cdrom:
    break;
  }
  // A cdrom drive whose directory is missing has no disc in it.
  if (!is_directory(d.host_path)) {
    *error = d.kind == drive_kind::cdrom ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND;
    return nullptr;
  }
  return open_host_volume(d.host_path, d.kind == drive_kind::cdrom);
}

} // namespace platform
