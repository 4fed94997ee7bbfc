#include "language/messages_language.h"

#include "language/own_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char language_switch[] = "--language";
const char language_variable[] = "VOLMOBLD_LANGUAGE";

// How many arguments from argv[at] a language switch takes: 0 for none, 1
// for "--language=LANG" or a "--language" that ends the command line, 2 for
// "--language LANG"; its value goes to value.
int language_switch_at(int argc, char** argv, int at, const char** value) {
  const size_t length = sizeof language_switch - 1;
  if (std::strncmp(argv[at], language_switch, length) != 0)
    return 0;
  if (argv[at][length] == '=') {
    *value = argv[at] + length + 1;
    return 1;
  }
  if (argv[at][length] != '\0')
    return 0;
  *value = at + 1 < argc ? argv[at + 1] : nullptr;
  return *value != nullptr ? 2 : 1;
}

// The process's arguments as the kernel keeps them; none where /proc is
// not mounted, and then only the variable can ask for English.
std::vector<std::string> process_arguments() {
  std::vector<std::string> arguments;
  std::FILE* file = std::fopen("/proc/self/cmdline", "rb");
  if (file == nullptr)
    return arguments;
  std::string bytes;
  char buffer[4096];
  for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, count);
  std::fclose(file);
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\0', at);
    arguments.push_back(bytes.substr(at, end - at));
    at = end == std::string::npos ? bytes.size() : end + 1;
  }
  return arguments;
}

// The last switch that names a language; nothing when none does.
std::optional<messages_language> asked_by_switch() {
  std::vector<std::string> arguments = process_arguments();
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(arguments.size());
  std::optional<messages_language> asked;
  for (const char* value : take_language_switches(argc, argv.data()))
    if (value != nullptr && language_named(value))
      asked = language_named(value);
  return asked;
}

messages_language chosen_language() {
  if (std::optional<messages_language> asked = asked_by_switch())
    return *asked;
  const char* variable = std::getenv(language_variable);
  if (variable != nullptr)
    return language_named(variable).value_or(messages_language::german);
  return messages_language::german;
}

} // namespace

std::optional<messages_language> language_named(const char* value) {
  if (std::strcmp(value, "de") == 0)
    return messages_language::german;
  if (std::strcmp(value, "en") == 0)
    return messages_language::english;
  return std::nullopt;
}

std::vector<const char*> take_language_switches(int& argc, char** argv) {
  std::vector<const char*> values;
  if (argc < 1)
    return values;
  int kept = 1;
  int at = 1;
  for (; at < argc && std::strcmp(argv[at], "--") != 0;) {
    const char* value = nullptr;
    if (const int taken = language_switch_at(argc, argv, at, &value)) {
      values.push_back(value);
      at += taken;
    } else {
      argv[kept++] = argv[at++];
    }
  }
  while (at < argc)
    argv[kept++] = argv[at++];
  argv[kept] = nullptr;
  argc = kept;
  return values;
}

std::string language_switch_complaint(const std::vector<const char*>& values) {
  for (const char* value : values) {
    if (value == nullptr)
      return own_format("option '%s' requires an argument", language_switch);
    if (!language_named(value))
      return own_format("invalid language '%s' (de or en)", value);
  }
  return "";
}

bool messages_in_english() {
  static const bool english = chosen_language() == messages_language::english;
  return english;
}
