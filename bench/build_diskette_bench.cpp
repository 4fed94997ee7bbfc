// A whole boot diskette build against the mtools recipe for the same
// diskette, both as whole processes on a blank 1.44 MB image: build_once
// (the program's build with its dialogs and read-back check) against a shell
// running mformat with the same boot sector and mcopy of the six files.
// Alternated A B A B; prints min, median and max of each and of the ratio.
#include "builder/boot_sector_image.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int pairs = 15;
const char* const six_files[] = {"kelvane.sys", "kelvane.cfg", "splash.run",
                                 "mouse.com",   "ramdisk.exe", "volmo1.bin"};

// Runs argv to its end; its time in seconds, negative when it failed.
double timed_run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  clock_type::time_point start = clock_type::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  waitpid(child, &status, 0);
  double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

bool shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

void write_file(const fs::path& path, const void* data, size_t size) {
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), size);
}

struct spread {
  double min, median, max;
};

spread spread_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

void print(const char* what, spread s) {
  printf("%-26s min %.1f ms  median %.1f ms  max %.1f ms\n", what, s.min * 1e3, s.median * 1e3,
         s.max * 1e3);
}

} // namespace

int main() {
  fs::path work = fs::temp_directory_path() / ("build_diskette_bench." + std::to_string(getpid()));
  fs::path prefix = work / "prefix";
  fs::create_directories(prefix);
  setenv("VOLMOBLD_PREFIX", prefix.c_str(), 1);
  std::ofstream(prefix / "machine.ini")
      << "[system]\nfamily = nt\ncodepage = utf-8\nwindows = C:\\WINDOWS\n"
         "desktop = C:\\Desktop\nshutdown = allowed\nrestart = record\n\n"
         "[drives]\nA = floppy:a.img\nC = fixed:drive_c\nZ = fixed:/\n";
  fs::create_directories(prefix / "drive_c");
  fs::path ours = prefix / "a.img";
  fs::path recipe_image = work / "b.img";
  fs::path boot_sector = work / "boot.bin";
  write_file(boot_sector, boot_sector_image, sizeof boot_sector_image);
  const std::string blank = "mformat -C -f 1440 -i " + ours.string() + " ::";

  // The files the recipe copies are those the build puts on the diskette.
  fs::path files = work / "files";
  fs::create_directories(files);
  if (!shell(blank) || timed_run({BUILD_ONCE}) < 0) {
    fprintf(stderr, "the first build failed\n");
    return 1;
  }
  std::string recipe = "mformat -C -f 1440 -B " + boot_sector.string() + " -i " +
                       recipe_image.string() + " :: && mcopy -i " + recipe_image.string();
  for (const char* name : six_files) {
    if (!shell("mcopy -n -i " + ours.string() + " ::" + name + " " + (files / name).string()))
      return 1;
    recipe += " " + (files / name).string();
  }
  recipe += " ::";

  // Also, for orientation, the same program starting and ending without a
  // build, against the recipe of the same round.
  std::vector<double> a, b, c, ratio, start_ratio;
  for (int pair = 0; pair < pairs; ++pair) {
    fs::remove(recipe_image);
    if (!shell(blank))
      return 1;
    double build = timed_run({BUILD_ONCE});
    double tools = timed_run({"sh", "-c", recipe});
    double start = timed_run({BUILD_ONCE, "--start-only"});
    if (build < 0 || tools < 0 || start < 0) {
      fprintf(stderr, "pair %d failed\n", pair);
      return 1;
    }
    a.push_back(build);
    b.push_back(tools);
    c.push_back(start);
    ratio.push_back(build / tools);
    start_ratio.push_back(start / tools);
  }
  print("build_diskette (process)", spread_of(a));
  print("mformat + mcopy (shell)", spread_of(b));
  print("start-up and exit only", spread_of(c));
  spread sr = spread_of(ratio), ss = spread_of(start_ratio);
  printf("ratio build / recipe over %d pairs: min %.2f  median %.2f  max %.2f (goal <= 0.5)\n",
         pairs, sr.min, sr.median, sr.max);
  printf("ratio start-up only / recipe:         min %.2f  median %.2f  max %.2f\n", ss.min,
         ss.median, ss.max);
  fs::remove_all(work);
  return 0;
}
