#include "builder/command_switches.h"

namespace {

// Not tolower(): the locale must not widen what counts as the same letter.
char fold_a_to_z(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool same_switch(const char* argument, const char* name) {
  for (; *argument && *name; ++argument, ++name)
    if (fold_a_to_z(*argument) != fold_a_to_z(*name))
      return false;
  return *argument == *name;
}

bool has_switch(int argc, char* const* argv, const char* name) {
  return first_switch(argc, argv, {name}) == 0;
}

int first_switch(int argc, char* const* argv, std::initializer_list<const char*> names) {
  for (int i = 1; i < argc; ++i) {
    int position = 0;
    for (const char* name : names) {
      if (same_switch(argv[i], name))
        return position;
      ++position;
    }
  }
  return -1;
}
