// Seeds of the CD image check's fuzz target: the CD image each program makes,
// in the target's form (every sector that is not all zeros, and the last
// one, each after its number as 16 bits little-endian). The programs run on
// a machine that records restarts, in the prefix the environment names.
//
//   make_cd_image_seeds FOLDER NAME=PROGRAM...
#include "recording_machine.h"
#include "shell_command.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr size_t cd_sector = 2048;

std::string sparse_form(const std::string& iso) {
  std::string seed;
  for (size_t at = 0; at < iso.size(); at += cd_sector) {
    const std::string sector = iso.substr(at, cd_sector);
    const bool last = at + cd_sector >= iso.size();
    if (!last && sector.find_first_not_of('\0') == std::string::npos)
      continue;
    const size_t number = at / cd_sector;
    seed += char(number & 0xFF);
    seed += char(number >> 8);
    seed += sector;
  }
  return seed;
}

bool make_seed(const std::string& folder, const std::string& name, const std::string& program) {
  const std::string iso = folder + "/" + name + ".iso";
  command_result built =
      run_command("env -u DISPLAY TMPDIR=" + shell_quoted(folder) + " " + shell_quoted(program) +
                  " --build --quiet --iso " + shell_quoted(iso) + " 2>&1 >/dev/null");
  std::ifstream in(iso, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (built.status != 0 || bytes.empty()) {
    std::fprintf(stderr, "%s made no CD image: %s\n", program.c_str(), built.output.c_str());
    return false;
  }
  std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << sparse_form(bytes);
  std::remove(iso.c_str());
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER NAME=PROGRAM...\n", argv[0]);
    return 2;
  }
  make_recording_default_machine();
  for (int i = 2; i < argc; ++i) {
    const std::string pair = argv[i];
    const size_t equals = pair.find('=');
    if (equals == std::string::npos ||
        !make_seed(argv[1], pair.substr(0, equals), pair.substr(equals + 1)))
      return 1;
  }
  return 0;
}
