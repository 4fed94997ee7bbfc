// Writing files onto a blank 1.44 MB diskette image: the layer (a small
// program of ours, fat_copy_program) against mcopy, both as whole processes
// timed from fork to reaping by the same probe, alternated with the order
// swapped every pair (A B, B A, ...) so that neither side always runs
// first. Prints per case the median ratio of time (ours / mtools) with min
// and max, the ratio of peak memory, and how the layer's time grows from 100
// to 1000 small files.
#include "platform/volumes/volume.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int pairs = 21;
constexpr int root_files = 223; // a 224-entry root, one entry for the subdirectory

struct run_result {
  bool ok = false;
  double seconds = 0;
  long peak_kb = 0;
};

struct sample {
  std::vector<double> ours, theirs, ratios, memory_ratios;
};

struct test_case {
  const char* title;
  int files;
  size_t file_size;
};

const test_case cases[] = {
    {"1.4 MB set of 10 files", 10, 140 * 1024},
    {"one 1.4 MB file", 1, 1400 * 1024},
    {"100 small files", 100, 700},
    {"1000 small files", 1000, 700},
    {"100 files of 10 KB", 100, 10 * 1024},
};

void write_content(const fs::path& path, size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345;
    c = static_cast<char>(seed >> 16);
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

// The root takes files up to its capacity, the rest go to SUB; 8.3 upper-case
// names, so neither side writes long-name entries.
void make_source(const fs::path& dir, const test_case& c) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int i = 0; i < c.files; ++i) {
    char name[16];
    snprintf(name, sizeof name, "F%04d.DAT", i);
    fs::path folder = i < root_files ? dir : dir / "SUB";
    fs::create_directories(folder);
    write_content(folder / name, c.file_size, static_cast<uint32_t>(i + 1));
  }
}

// The command line's order: files by name, then the subdirectory.
std::vector<std::string> top_level(const fs::path& dir) {
  std::vector<fs::directory_entry> entries(fs::directory_iterator(dir), {});
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::make_pair(a.is_directory(), a.path()) < std::make_pair(b.is_directory(), b.path());
  });
  std::vector<std::string> names;
  for (const auto& entry : entries)
    names.push_back(entry.path().string());
  return names;
}

// Both sides start through the same small probe, which reports the time and
// the peak memory of the command alone.
run_result run(const std::vector<std::string>& command, const std::vector<std::string>& extra_env,
               const std::string& result_file) {
  std::vector<std::string> args = {PROCESS_PROBE, result_file};
  args.insert(args.end(), command.begin(), command.end());
  std::vector<char*> argv, envp;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings(extra_env);
  for (char** e = environ; *e; ++e)
    env_strings.emplace_back(*e);
  for (std::string& e : env_strings)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  run_result result;
  pid_t child;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
    return result;
  int status = 0;
  waitpid(child, &status, 0);
  long long nanoseconds = 0;
  std::ifstream(result_file) >> result.peak_kb >> nanoseconds;
  result.seconds = double(nanoseconds) / 1e9;
  result.ok =
      WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.peak_kb > 0 && nanoseconds > 0;
  return result;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void print_ratio(const char* what, const std::vector<double>& v) {
  printf("  %-22s median %.3f  (min %.3f, max %.3f)\n", what, median(v),
         *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}

bool measure(const fs::path& work, const std::string& blank, const test_case& c, sample* out) {
  fs::path source = work / "source";
  make_source(source, c);
  std::string ours = (work / "ours.img").string(), theirs = (work / "theirs.img").string();
  std::vector<std::string> mcopy = {"mcopy", "-s", "-i", theirs};
  for (const std::string& name : top_level(source))
    mcopy.push_back(name);
  mcopy.push_back("::/");
  std::vector<std::string> layer = {FAT_COPY_PROGRAM, source.string()};
  std::vector<std::string> layer_env = {"VOLMOBLD_PREFIX=" + work.string()};
  std::string result_file = (work / "probe-result").string();
  // Each side's image is fresh from the blank one just before its run.
  auto run_ours = [&] {
    fs::copy_file(blank, ours, fs::copy_options::overwrite_existing);
    return run(layer, layer_env, result_file);
  };
  auto run_theirs = [&] {
    fs::copy_file(blank, theirs, fs::copy_options::overwrite_existing);
    return run(mcopy, {}, result_file);
  };

  for (int i = 0; i < pairs; ++i) {
    run_result a, b;
    if (i % 2 == 0) {
      a = run_ours();
      b = run_theirs();
    } else {
      b = run_theirs();
      a = run_ours();
    }
    if (!a.ok || !b.ok) {
      fprintf(stderr, "%s: %s failed\n", c.title, a.ok ? "mcopy" : "fat_copy_program");
      return false;
    }
    out->ours.push_back(a.seconds);
    out->theirs.push_back(b.seconds);
    out->ratios.push_back(a.seconds / b.seconds);
    out->memory_ratios.push_back(double(a.peak_kb) / double(b.peak_kb));
  }
  return true;
}

} // namespace

int main() {
  fs::path work = fs::temp_directory_path() / ("volmobld-fat-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::string blank = (work / "blank.img").string();
  std::ofstream(work / "machine.ini") << "[system]\nfamily = nt\n\n[drives]\nA = floppy:ours.img\n";
  bool ok = platform::format_floppy_image(blank, 1440) == 0;
  if (!ok)
    fprintf(stderr, "cannot format %s\n", blank.c_str());

  printf("Files onto a blank 1.44 MB image, the layer against mtools, whole processes,\n"
         "%d alternated pairs each (ratio < 1: the layer is faster)\n",
         pairs);
  std::vector<sample> samples(std::size(cases));
  for (size_t i = 0; ok && i < std::size(cases); ++i) {
    ok = measure(work, blank, cases[i], &samples[i]);
    if (!ok)
      break;
    printf("%s: layer %.2f ms, mtools %.2f ms (medians)\n", cases[i].title,
           median(samples[i].ours) * 1000, median(samples[i].theirs) * 1000);
    print_ratio("time ratio", samples[i].ratios);
    print_ratio("peak memory ratio", samples[i].memory_ratios);
  }
  if (ok) {
    printf("growth, 1000 / 100 small files: layer %.2f, mtools %.2f\n",
           median(samples[3].ours) / median(samples[2].ours),
           median(samples[3].theirs) / median(samples[2].theirs));
  }
  fs::remove_all(work);
  return ok ? 0 : 1;
}
