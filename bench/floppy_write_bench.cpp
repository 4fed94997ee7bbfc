// Writing a 1.4 MB file onto a blank 1.44 MB diskette image through the file
// classes in 32 KB pieces, against mcopy putting the same file onto an
// identical image. Prints the median times and their ratio (ours / mcopy).
#include "payload/global_file_space.h"
#include "payload/win32_file.h"
#include "platform/machine.h"
#include "platform/volume.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr size_t file_size = 1400 * 1024;
constexpr uint32_t chunk = 32 * 1024;
constexpr int rounds = 15;

std::string file_content() {
  std::string bytes(file_size, '\0');
  uint32_t state = 1;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

double through_file_classes(const std::string& content) {
  clock_type::time_point start = clock_type::now();
  std::unique_ptr<output_file> file(global_file_space->create("A:\\VOLMO1.BIN"));
  if (!file)
    return -1;
  for (size_t at = 0; at < content.size(); at += chunk) {
    uint32_t piece = static_cast<uint32_t>(std::min<size_t>(chunk, content.size() - at));
    uint32_t count = 0;
    file->write(content.data() + at, piece, &count);
    if (count != piece)
      return -1;
  }
  file.reset();
  return seconds_since(start);
}

double through_mcopy(const std::string& image, const std::string& source) {
  std::string target = "::VOLMO1.BIN";
  const char* argv[] = {"mcopy", "-i", image.c_str(), source.c_str(), target.c_str(), nullptr};
  clock_type::time_point start = clock_type::now();
  pid_t child;
  if (posix_spawnp(&child, "mcopy", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return -1;
  int status = 0;
  waitpid(child, &status, 0);
  double elapsed = seconds_since(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("volmobld-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string blank = (dir / "blank.img").string();
  std::string ours = (dir / "a.img").string();
  std::string theirs = (dir / "mcopy.img").string();
  std::string source = (dir / "volmo1.bin").string();
  std::string content = file_content();
  std::ofstream(source, std::ios::binary) << content;

  int failed = 0;
  if (platform::format_floppy_image(blank, 1440) != 0) {
    fprintf(stderr, "cannot format %s\n", blank.c_str());
    failed = 1;
  }
  std::ofstream(dir / "machine.ini") << "[system]\nfamily = nt\n\n[drives]\nA = floppy:a.img\n";
  platform::machine m;
  platform::machine_error error;
  if (!failed && !platform::machine::load(dir.string(), &m, &error)) {
    fprintf(stderr, "%s: %s\n", error.file.c_str(), error.message.c_str());
    failed = 1;
  }
  std::vector<double> layer_times, mcopy_times;
  if (!failed) {
    platform::machine::make_current(std::move(m));
    for (int round = 0; round < rounds && !failed; ++round) {
      fs::copy_file(blank, ours, fs::copy_options::overwrite_existing);
      fs::copy_file(blank, theirs, fs::copy_options::overwrite_existing);
      double layer = through_file_classes(content);
      double tool = through_mcopy(theirs, source);
      failed = layer < 0 || tool < 0;
      layer_times.push_back(layer);
      mcopy_times.push_back(tool);
    }
  }
  if (!failed) {
    double layer = median(layer_times), tool = median(mcopy_times);
    printf("1.4 MB onto a blank 1.44 MB image, median of %d rounds\n", rounds);
    printf("  file classes, 32 KB writes: %8.3f ms\n", layer * 1000);
    printf("  mcopy:                      %8.3f ms\n", tool * 1000);
    printf("ratio %.3f\n", layer / tool);
  } else {
    fprintf(stderr, "a round failed\n");
  }
  fs::remove_all(dir);
  return failed;
}
