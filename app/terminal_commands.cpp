#include "app/terminal_commands.h"

#include "app/awake_build.h"
#include "app/exit_status.h"
#include "app/floppy_arguments.h"
#include "builder/diskette_check.h"
#include "builder/terminal/terminal_build_face.h"
#include "language/own_text.h"
#include "platform/machine/floppy_backing.h"
#include "platform/host/host_paths.h"
#include "platform/machine/machine.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

bool is_regular_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Catalogue entries
constexpr int diskette_made = 221; // "Die Volumora-Diskette wurde erfolgreich erstellt. ..."

// The diskettes of the run and the drive the first one is in; false when
// there are none (said on stderr).
bool choose_diskettes(const std::vector<const char*>& floppies, std::vector<std::string>* paths,
                      char* letter) {
  if (floppies.empty()) {
    std::string path;
    if (!first_floppy_drive(&path, letter))
      return false;
    paths->push_back(path);
    return true;
  }
  *letter = 'A';
  return !diskette_paths(floppies, paths).has_value();
}

} // namespace

int build_from_terminal(const std::vector<const char*>& floppies, bool quiet) {
  std::vector<std::string> paths;
  char letter = 'A';
  if (!choose_diskettes(floppies, &paths, &letter))
    return failure;
  if (!floppies.empty() && use_floppy(floppies[0]).has_value())
    return failure;
  terminal_build_face face(paths, quiet);
  use_build_face(&face);
  const char drive_path[] = {letter, ':', '\\', '\0'};
  const bool made = build_keeping_awake(drive_path);
  use_build_face(nullptr);
  if (!made)
    return failure;
  if (!quiet)
    face.say(catalogue_message(diskette_made, std::string()));
  for (const std::string& path : face.used_diskettes())
    std::printf("%s\n", path.c_str());
  return success;
}

int check_from_terminal(const std::vector<const char*>& floppies) {
  std::vector<std::string> paths;
  char letter = 'A';
  if (floppies.empty() && !first_floppy_drive(&paths.emplace_back(), &letter))
    return failure;
  for (const char* argument : floppies) {
    const std::string path = platform::absolute_host_path(argument);
    std::string why;
    switch (platform::examine_floppy_backing(path, &why)) {
    case platform::floppy_backing::missing:
      return failed(std::string(argument) + ": " + own_text("no such file"));
    case platform::floppy_backing::unusable:
      // A file that is no diskette is the check's finding, said in its report.
      if (!is_regular_file(path))
        return failed(std::string(argument) + ": " + why);
      break;
    case platform::floppy_backing::usable:
      break;
    }
    paths.push_back(path);
  }
  bool sound =
      check_diskettes(paths, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
  return sound ? success : failure;
}
