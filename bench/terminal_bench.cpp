// volmobld --build and --check as whole processes against the tools nobody
// here wrote doing the same work: --build on a blank 1.44 MB image against
// mformat with the same boot sector and mcopy of the six files (the volume
// file made beforehand), read-back included; --check against mcopy reading
// the six files out and cmp comparing them. Alternated A B A B; prints min,
// median and max of each and of the ratios, and the peak memory of our
// processes against mcopy's. For orientation also the program doing nothing
// but --version: the start-up that every run of it pays. Each run goes
// through the process probe, which measures it from a small process.
#include "builder/boot_sector_image.h"
#include "recording_machine.h"
#include "timed_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int pairs = 11;
const char* const six_files[] = {"kelvane.sys", "kelvane.cfg", "splash.run",
                                 "mouse.com",   "ramdisk.exe", "volmo1.bin"};

} // namespace

int main() {
  fs::path work = fs::temp_directory_path() / ("terminal_bench." + std::to_string(getpid()));
  fs::create_directories(work);
  setenv("VOLMOBLD_PREFIX", (work / "prefix").c_str(), 1);
  make_recording_default_machine();
  unsetenv("DISPLAY");
  const std::string ours = (work / "ours.img").string();
  const std::string theirs = (work / "theirs.img").string();
  const std::string boot_sector = (work / "boot.bin").string();
  std::ofstream(boot_sector, std::ios::binary)
      .write(reinterpret_cast<const char*>(boot_sector_image), sizeof boot_sector_image);
  const std::string blank = "mformat -C -f 1440 -i " + ours + " ::";
  const std::vector<std::string> build = {VOLMOBLD_BENCH, "--build", "--quiet", "--floppy", ours};
  // Both sides check the diskette of the first build: each build makes a new
  // set identifier.
  const std::string checked_image = (work / "checked.img").string();
  const std::vector<std::string> check = {VOLMOBLD_BENCH, "--check", "--floppy", checked_image};

  // The files the tools copy are those the build puts on the diskette.
  fs::path files = work / "files";
  fs::path read = work / "read";
  fs::create_directories(files);
  fs::create_directories(read);
  if (!shell(blank) || timed_run(PROCESS_PROBE, build).seconds < 0 ||
      !shell("cp " + ours + " " + checked_image)) {
    fprintf(stderr, "the first build failed\n");
    return 1;
  }
  std::vector<std::string> copy_in = {"mcopy", "-i", theirs};
  std::vector<std::string> copy_out = {"mcopy", "-n", "-i", checked_image};
  std::string compare = "true";
  for (const char* name : six_files) {
    std::string file = (files / name).string();
    if (!shell("mcopy -n -i " + ours + " ::" + name + " " + file))
      return 1;
    copy_in.push_back(file);
    copy_out.push_back(std::string("::") + name);
    compare += " && cmp -s " + file + " " + (read / name).string();
  }
  copy_in.push_back("::");
  copy_out.push_back(read.string());
  std::string recipe = "mformat -C -f 1440 -B " + boot_sector + " -i " + theirs + " :: && ";
  for (const std::string& a : copy_in)
    recipe += a + " ";
  std::string read_and_compare;
  for (const std::string& a : copy_out)
    read_and_compare += a + " ";
  read_and_compare += "&& " + compare;

  const std::vector<std::string> version = {VOLMOBLD_BENCH, "--version"};
  std::vector<double> a, b, build_ratio, c, d, check_ratio, e, start_ratio;
  std::vector<double> build_cpu_ratio, check_cpu_ratio;
  long start_peak = 0;
  long build_peak = 0, check_peak = 0, mcopy_in_peak = 0, mcopy_out_peak = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    fs::remove(theirs);
    if (!shell(blank))
      return 1;
    run_result made = timed_run(PROCESS_PROBE, build);
    run_result tools = timed_run(PROCESS_PROBE, {"sh", "-c", recipe});
    run_result checked = timed_run(PROCESS_PROBE, check);
    fs::remove_all(read);
    fs::create_directories(read);
    run_result compared = timed_run(PROCESS_PROBE, {"sh", "-c", read_and_compare});
    run_result started = timed_run(PROCESS_PROBE, version);
    if (made.seconds < 0 || tools.seconds < 0 || checked.seconds < 0 || compared.seconds < 0) {
      fprintf(stderr, "pair %d failed: build %d, recipe %d, check %d, mcopy + cmp %d\n", pair,
              made.seconds >= 0, tools.seconds >= 0, checked.seconds >= 0, compared.seconds >= 0);
      return 1;
    }
    a.push_back(made.seconds);
    b.push_back(tools.seconds);
    build_ratio.push_back(made.seconds / tools.seconds);
    c.push_back(checked.seconds);
    d.push_back(compared.seconds);
    check_ratio.push_back(checked.seconds / compared.seconds);
    build_cpu_ratio.push_back(made.cpu_seconds / tools.cpu_seconds);
    check_cpu_ratio.push_back(checked.cpu_seconds / compared.cpu_seconds);
    e.push_back(started.seconds);
    start_ratio.push_back(started.seconds / tools.seconds);
    start_peak = std::max(start_peak, started.peak_kilobytes);
    build_peak = std::max(build_peak, made.peak_kilobytes);
    check_peak = std::max(check_peak, checked.peak_kilobytes);
  }
  // mcopy alone, for its peak memory: copying in and reading out.
  fs::remove(theirs);
  shell("mformat -C -f 1440 -i " + theirs + " ::");
  mcopy_in_peak = timed_run(PROCESS_PROBE, copy_in).peak_kilobytes;
  fs::remove_all(read);
  fs::create_directories(read);
  mcopy_out_peak = timed_run(PROCESS_PROBE, copy_out).peak_kilobytes;

  print_times("volmobld --build", a);
  print_times("mformat -B + mcopy (shell)", b);
  print_ratio("ratio --build / recipe", build_ratio, 0.5);
  print_times("volmobld --check", c);
  print_times("mcopy out + cmp (shell)", d);
  print_ratio("ratio --check / mcopy + cmp", check_ratio, 0.5);
  print_ratio("CPU time --build / recipe", build_cpu_ratio, 0.5);
  print_ratio("CPU time --check / mcopy+cmp", check_cpu_ratio, 0.5);
  print_times("volmobld --version", e);
  print_ratio("ratio --version / recipe", start_ratio, 0.5);
  printf("peak memory: --version %ld KB\n", start_peak);
  printf("peak memory: --build %ld KB, mcopy in %ld KB, ratio %.2f (goal <= 1.5)\n", build_peak,
         mcopy_in_peak, double(build_peak) / mcopy_in_peak);
  printf("peak memory: --check %ld KB, mcopy out %ld KB, ratio %.2f (goal <= 1.5)\n", check_peak,
         mcopy_out_peak, double(check_peak) / mcopy_out_peak);
  fs::remove_all(work);
  return 0;
}
