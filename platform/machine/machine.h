// The machine the layer answers for: a prefix directory with machine.ini,
// the family, code page, Windows and desktop folders and the drive table.
#ifndef PLATFORM_MACHINE_MACHINE_H
#define PLATFORM_MACHINE_MACHINE_H

#include "platform/machine/drive_paths.h"
#include "platform/win32/win32_types.h"

#include <array>
#include <memory>
#include <string>

namespace platform {

class volume;

enum class drive_kind { none, floppy, fixed, cdrom };

struct drive {
  drive_kind kind = drive_kind::none;
  std::string host_path; // absolute: a directory, or the floppy's disk
};

struct machine_config {
  bool family_9x = false;
  std::string codepage = "utf-8";
  std::string windows_dir = "C:\\WINDOWS";
  std::string desktop_dir = "C:\\Desktop";
  bool shutdown_allowed = true;
  bool restart_system = false; // false: restart requests are recorded
  bool host_floppies = false;  // [drives] floppies = auto: the host's drives take free letters
  std::array<drive, 26> drives;
};

// A machine.ini that could not be read: names the file and the line (0: the file itself).
struct machine_error {
  std::string file;
  int line = 0;
  std::string message;
};

class machine {
public:
  // The prefix from $VOLMOBLD_PREFIX, else ~/.volmobld.
  static std::string default_prefix();

  // Reads the machine of a prefix, creating the default machine when the
  // prefix has no machine.ini yet. Nothing that exists is overwritten.
  static bool load(const std::string& prefix, machine* out, machine_error* error);

  // The process's machine, loaded on first use; a broken machine.ini ends the
  // process with a message on stderr, since no Windows call can be answered.
  static machine& current();

  // A machine of the prefix with the given configuration instead of its
  // machine.ini, which is neither read nor made.
  static machine with_config(const std::string& prefix, const machine_config& config);

  // Replaces the process's machine, for programs and tests that choose the
  // prefix themselves.
  static void make_current(machine m);

  const std::string& prefix() const { return prefix_; }
  const machine_config& config() const { return config_; }
  const drive& drive_at(char letter) const;
  // Backs a letter with another drive for the rest of the run.
  void set_drive(char letter, const drive& d);

  // A fresh view of the drive's medium, or null with a Win32 error.
  std::shared_ptr<volume> mount(char letter, DWORD* error) const;

  // Where relative names start: at first the process's working directory as
  // a drive path, else the root of the first directory drive.
  const drive_location& current_directory() const { return current_directory_; }
  void set_current_directory(const drive_location& location) { current_directory_ = location; }

private:
  std::string prefix_;
  machine_config config_;
  drive_location current_directory_;
};

// "FILE:LINE: MESSAGE", or "FILE: MESSAGE" for the file as a whole.
std::string describe(const machine_error& error);

// Parses machine.ini text; relative host paths are taken against prefix.
bool parse_machine_ini(const std::string& text, const std::string& file_name,
                       const std::string& prefix, machine_config* out, machine_error* error);

} // namespace platform

#endif
