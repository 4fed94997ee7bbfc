// Drive paths and host paths: "C:\Dir\File" <-> "/prefix/drive_c/dir/file".
#ifndef PLATFORM_MACHINE_DRIVE_PATHS_H
#define PLATFORM_MACHINE_DRIVE_PATHS_H

#include <string>

namespace platform {

class machine;

// A drive path split into its drive letter (upper case) and the path inside
// the drive ("" for the root, components joined by '\').
struct drive_location {
  char letter = 0;
  std::string path;
};

// Makes a full location from an absolute or relative name, either separator,
// resolving "." and "..". False for an empty or malformed name.
bool locate(const machine& m, const std::string& name, drive_location* out);

// "A:\KELVANE.SYS" style text of a location.
std::string drive_path_text(const drive_location& location);

// The host path of a file on a directory drive, each existing component
// found without regard to letter case. False for floppy and unknown drives.
bool host_path_of(const machine& m, const drive_location& location, std::string* out);

// The drive path of a host path: the drive with the longest matching root.
bool drive_path_of_host(const machine& m, const std::string& host_path, std::string* out);

// The same as a location; a relative host path starts at the process's
// working directory.
bool locate_host(const machine& m, const std::string& host_path, drive_location* out);

} // namespace platform

#endif
