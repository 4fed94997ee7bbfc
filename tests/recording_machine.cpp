#include "recording_machine.h"

#include "platform/machine/default_machine.h"
#include "platform/machine/machine.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

bool read_text(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return static_cast<bool>(in);
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  return first == std::string::npos
             ? ""
             : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

} // namespace

std::string prefix_of_started_programs() {
  return platform::machine::default_prefix();
}

// The value of the last "restart =" line of [system], as the program reads
// it: names and words in any case, "; comments" and blanks around.
std::string why_restarts_are_not_recorded(const std::string& prefix) {
  const std::string ini = prefix + "/machine.ini";
  std::string text;
  if (!read_text(ini, &text))
    return ini + " is missing: the program would make the default machine, which restarts the "
                 "computer";
  std::istringstream lines(text);
  std::string section, restart;
  for (std::string line; std::getline(lines, line);) {
    line = lower(trimmed(line.substr(0, line.find(';'))));
    if (!line.empty() && line.front() == '[')
      section = line;
    else if (section == "[system]" && line.find('=') != std::string::npos &&
             trimmed(line.substr(0, line.find('='))) == "restart")
      restart = trimmed(line.substr(line.find('=') + 1));
  }
  if (restart.empty())
    return ini + " has no line restart = record in [system]";
  if (restart != "record")
    return ini + " says restart = " + restart;
  return "";
}

void require_recording_machine(const std::string& prefix) {
  std::string why = why_restarts_are_not_recorded(prefix);
  if (!why.empty())
    throw machine_would_restart_the_host("refusing to start a program under test: " + why);
}

// The recording machine.ini appears whole before the default machine's
// drives are made, which keep it: tests of one program running side by side
// all find it so.
void make_recording_default_machine(const std::string& prefix) {
  const std::string ini = prefix + "/machine.ini";
  std::string text = platform::default_machine_ini;
  const std::string asks = "restart = system", records = "restart = record";
  size_t at = text.find(asks);
  if (at == std::string::npos)
    throw std::runtime_error("the default machine has no line " + asks);
  text.replace(at, asks.size(), records);
  std::filesystem::create_directories(prefix);
  const std::string temporary = ini + ".recording." + std::to_string(getpid());
  std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
  // A test program that links the program's start-up may have made the
  // untouched default machine before the test began: that one is replaced.
  std::ifstream existing(ini, std::ios::binary);
  std::string old_text((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
  if (existing && old_text == platform::default_machine_ini) {
    if (rename(temporary.c_str(), ini.c_str()) != 0)
      throw std::runtime_error(ini + ": " + std::strerror(errno));
  } else if (link(temporary.c_str(), ini.c_str()) != 0 && errno != EEXIST) {
    throw std::runtime_error(ini + ": " + std::strerror(errno));
  }
  unlink(temporary.c_str());
  platform::machine_error error;
  if (!platform::create_default_machine(prefix, &error))
    throw std::runtime_error(error.file + ": " + error.message);
  require_recording_machine(prefix);
}
