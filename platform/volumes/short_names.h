// 8.3 names: which names are valid as they are, and the NAME~N.EXT aliases
// of the others.
#ifndef PLATFORM_VOLUMES_SHORT_NAMES_H
#define PLATFORM_VOLUMES_SHORT_NAMES_H

#include <string>
#include <vector>

namespace platform {

// A base of 1 to 8 and an optional extension of 1 to 3 characters that DOS
// accepts, in any letter case.
bool is_short_name(const std::string& name);

// The upper-case 8.3 names of all entries of one directory, in the order
// given. Valid names stand for themselves; the others get the lowest free
// number, handed out in sorted name order so the aliases do not depend on
// the order the host lists the directory in.
std::vector<std::string> short_names_of(const std::vector<std::string>& names);

} // namespace platform

#endif
