// The diskettes given with --floppy: checked against what may back a floppy
// drive, made blank where missing, put into drive A:.
#ifndef APP_FLOPPY_ARGUMENTS_H
#define APP_FLOPPY_ARGUMENTS_H

#include <optional>
#include <string>
#include <vector>

// Backs drive A: with the image, making a blank one where there is none.
// The exit status when that fails (said on stderr).
std::optional<int> use_floppy(const char* argument);

// The absolute host paths of the arguments, each one a usable diskette or
// missing (a missing one may be made later); the exit status when one is
// neither (said on stderr).
std::optional<int> diskette_paths(const std::vector<const char*>& arguments,
                                  std::vector<std::string>* paths);

// The host path of the machine's first floppy drive and its letter; false
// (said on stderr) when the machine has none.
bool first_floppy_drive(std::string* path, char* letter);

// "volmobld: <message>" on stderr; the failure status.
int failed(const std::string& message);

#endif
