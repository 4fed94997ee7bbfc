// What a whole `volmobld --build` sends a floppy drive, measured where the
// drive would see it: a loop device over a file of request_log_fs, which
// logs every request its block layer sends. The requests are fed to the
// model of a 1.44 MB drive and set against the drive's limit for the same
// diskette and against what a user would do instead: the finished image
// written with dd oflag=direct conv=fsync and read back with iflag=direct.
// Two payloads: one diskette (a 60 KB loader, three 20 KB programs and a
// 1.2 MB program) and a set over two diskettes (a 2 MB program).
//
//   real_drive_bench PROGRAM_ONE PROGRAM_SET REQUEST_LOG_FS
//
// Needs root, /dev/fuse and loop devices; without them it says why and
// exits 77 (skipped).
#include "drive_model.h"
#include "platform/core/byte_order.h"
#include "platform/fat/fat_layout.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int skipped = 77;
constexpr double goal_over_limit = 1.15;
constexpr double goal_read_over_read_back = 1.05;
constexpr double goal_over_dd = 1.15;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A shell command's status and standard output.
int run(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return -1;
  char chunk[4096];
  std::string text;
  for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
    text.append(chunk, got);
  int status = pclose(pipe);
  if (output != nullptr)
    *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Why this machine cannot run the bench; empty when it can.
std::string why_not_here() {
  if (geteuid() != 0)
    return "loop devices and FUSE mounts need root";
  if (access("/dev/fuse", R_OK | W_OK) != 0)
    return "no usable /dev/fuse";
  if (run("command -v fusermount3 >/dev/null") != 0)
    return "no fusermount3 (Debian's fuse3)";
  if (run("losetup -f >/dev/null 2>&1") != 0)
    return "this computer makes no loop devices";
  return "";
}

// request_log_fs serving folder at mount point, logging to log.
class served_folder {
public:
  served_folder(const fs::path& work, const std::vector<std::string>& extra)
      : folder_(work / "medium"), mount_point_(work / "drive"), log_(work / "requests.log") {
    fs::create_directories(folder_);
    fs::create_directories(mount_point_);
    extra_ = extra;
  }
  ~served_folder() { stop(); }

  const fs::path& folder() const { return folder_; }
  fs::path served(const std::string& name) const { return mount_point_ / name; }

  bool start(const std::string& first_file) {
    std::vector<std::string> arguments = {REQUEST_LOG_FS, folder_.string(), log_.string()};
    arguments.insert(arguments.end(), extra_.begin(), extra_.end());
    arguments.push_back(mount_point_.string());
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (std::string& a : arguments)
        argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Up when the served file shows through the mount point.
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(served(first_file)))
        return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void stop() {
    if (pid_ <= 0)
      return;
    if (run("fusermount3 -u " + quoted(mount_point_.string()) + " 2>/dev/null") != 0)
      kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // Where the log ends now.
  uint64_t mark() const {
    std::error_code error;
    uint64_t size = fs::file_size(log_, error);
    return error ? 0 : size;
  }

  // The requests to name logged from mark on.
  std::vector<drive_request> requests_since(uint64_t from, const std::string& name) const {
    std::istringstream lines(bytes_of(log_).substr(from));
    std::vector<drive_request> requests;
    std::string kind, file;
    drive_request request;
    while (lines >> kind >> file >> request.offset >> request.length) {
      request.write = kind == "W";
      if (file == name)
        requests.push_back(request);
    }
    return requests;
  }

private:
  fs::path folder_, mount_point_, log_;
  std::vector<std::string> extra_;
  pid_t pid_ = -1;
};

class loop_device {
public:
  bool attach(const fs::path& file) {
    std::string out;
    if (run("losetup --find --show " + quoted(file.string()) + " 2>/dev/null", &out) != 0)
      return false;
    node_ = out.substr(0, out.find('\n'));
    return !node_.empty();
  }
  ~loop_device() {
    if (!node_.empty())
      run("losetup -d " + node_);
  }
  const std::string& node() const { return node_; }

private:
  std::string node_;
};

uint64_t first_data_sector(const std::string& image) {
  namespace fat = platform::fat;
  const auto* sector = reinterpret_cast<const uint8_t*>(image.data());
  uint64_t reserved = platform::le16(sector + fat::bpb_reserved_sectors);
  uint64_t fats = sector[fat::bpb_fat_count];
  uint64_t root_entries = platform::le16(sector + fat::bpb_root_entries);
  uint64_t fat_sectors = platform::le16(sector + fat::bpb_sectors_per_fat);
  return reserved + fats * fat_sectors + (root_entries * fat::dir_entry_size + 511) / 512;
}

struct diskette_result {
  drive_figures build, dd, limit;
};

void add(drive_figures* total, const drive_figures& one) {
  total->reads += one.reads;
  total->writes += one.writes;
  total->bytes_read += one.bytes_read;
  total->bytes_written += one.bytes_written;
  total->cylinder_changes += one.cylinder_changes;
  total->seconds += one.seconds;
}

void print_row(const char* what, const drive_figures& f, const drive_figures& limit) {
  printf("  %-30s %5d %5d %9.3f %9.3f %6d %8.1f %8.1f %6.2f\n", what, f.reads, f.writes,
         f.bytes_read / 1e6, f.bytes_written / 1e6, f.cylinder_changes, f.seconds, limit.seconds,
         f.seconds / limit.seconds);
}

// One build of program onto count diskettes, then the dd path; false when
// something could not be run.
bool measure(const char* title, const char* program, int count, bool* goal_met) {
  fs::path work = fs::absolute("real-drive-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "prefix");
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back(std::string(1, static_cast<char>('a' + i)) + ".img");
  bool ok = true;
  std::vector<diskette_result> results(names.size());
  {
    served_folder medium(work, {});
    for (const std::string& name : names)
      ok = ok && run("mkfs.fat -C " + quoted((medium.folder() / name).string()) +
                     " 1440 >/dev/null") == 0;
    if (!ok || !medium.start(names[0])) {
      fprintf(stderr, "real_drive_bench: request_log_fs did not start\n");
      return false;
    }
    std::vector<loop_device> loops(names.size());
    std::string floppies;
    for (size_t i = 0; i < names.size(); ++i) {
      if (!loops[i].attach(medium.served(names[i]))) {
        fprintf(stderr, "real_drive_bench: no loop device over %s\n", names[i].c_str());
        return false;
      }
      floppies += " --floppy " + loops[i].node();
    }
    uint64_t before = medium.mark();
    std::string said;
    int status = run("HOME=" + quoted(work.string()) +
                         " VOLMOBLD_PREFIX=" + quoted((work / "prefix").string()) + " " +
                         quoted(program) + " --build --quiet" + floppies + " 2>&1",
                     &said);
    if (status != 0) {
      fprintf(stderr, "real_drive_bench: the build failed (%d): %s\n", status, said.c_str());
      return false;
    }
    uint64_t after_build = medium.mark();
    for (size_t i = 0; i < names.size(); ++i) {
      std::string finished = bytes_of(medium.folder() / names[i]);
      fs::path copy = work / ("finished-" + names[i]);
      std::ofstream(copy, std::ios::binary) << finished;
      std::vector<drive_request> built = medium.requests_since(before, names[i]);
      results[i].build = figures_of(built);
      results[i].limit = limit_of(written_sectors(built), first_data_sector(finished));
      uint64_t before_dd = medium.mark();
      std::string dd = "dd if=" + quoted(copy.string()) + " of=" + loops[i].node() +
                       " bs=1440k oflag=direct conv=fsync status=none && dd if=" + loops[i].node() +
                       " of=/dev/null bs=1440k iflag=direct status=none";
      if (run(dd) != 0) {
        fprintf(stderr, "real_drive_bench: dd failed\n");
        return false;
      }
      results[i].dd = figures_of(medium.requests_since(before_dd, names[i]));
    }
    (void)after_build;
  }
  fs::remove_all(work);

  printf("%s\n  %-30s %5s %5s %9s %9s %6s %8s %8s %6s\n", title, "", "reads", "writes", "read MB",
         "written", "cyl.", "model s", "limit s", "ratio");
  drive_figures build, dd, limit;
  for (size_t i = 0; i < results.size(); ++i) {
    std::string label = results.size() > 1 ? " (diskette " + std::to_string(i + 1) + ")" : "";
    print_row(("volmobld --build" + label).c_str(), results[i].build, results[i].limit);
    print_row(("dd write + read" + label).c_str(), results[i].dd, results[i].limit);
    add(&build, results[i].build);
    add(&dd, results[i].dd);
    add(&limit, results[i].limit);
  }
  if (results.size() > 1) {
    print_row("volmobld --build (all)", build, limit);
    print_row("dd write + read (all)", dd, limit);
  }
  double over_limit = build.seconds / limit.seconds;
  double read_over_read_back = static_cast<double>(build.bytes_read) / limit.bytes_read;
  double over_dd = build.seconds / dd.seconds;
  printf("  build/limit %.2f (goal %.2f), bytes read/read back %.2f (goal %.2f), "
         "build/dd %.2f (goal %.2f)\n",
         over_limit, goal_over_limit, read_over_read_back, goal_read_over_read_back, over_dd,
         goal_over_dd);
  *goal_met = over_limit <= goal_over_limit && read_over_read_back <= goal_read_over_read_back &&
              over_dd <= goal_over_dd;
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: real_drive_bench PROGRAM_ONE PROGRAM_SET\n");
    return 2;
  }
  std::string why = why_not_here();
  if (!why.empty()) {
    printf("real_drive_bench skipped: %s\n", why.c_str());
    return skipped;
  }
  bool one_met = false, set_met = false;
  if (!measure("one diskette (60 KB loader, three 20 KB programs, 1.2 MB program)", argv[1], 1,
               &one_met) ||
      !measure("a set of two diskettes (2 MB program)", argv[2], 2, &set_met))
    return 1;
  printf("goal %s\n", one_met && set_met ? "met" : "missed");
  return 0;
}
