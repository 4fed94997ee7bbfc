#include "app/terminal_commands.h"

#include "app/awake_build.h"
#include "app/exit_status.h"
#include "app/floppy_arguments.h"
#include "builder/diskette_check.h"
#include "builder/terminal_build_face.h"
#include "language/own_text.h"
#include "platform/machine/floppy_backing.h"
#include "platform/machine/machine.h"

#include <cstdio>
#include <string>

namespace {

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
  if (!choose_diskettes(floppies, &paths, &letter))
    return failure;
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string why;
    if (platform::examine_floppy_backing(paths[i], &why) == platform::floppy_backing::missing)
      return failed(std::string(floppies.empty() ? paths[i].c_str() : floppies[i]) + ": " +
                    own_text("no such file"));
  }
  bool sound =
      check_diskettes(paths, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
  return sound ? success : failure;
}
