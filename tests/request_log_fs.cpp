// A file system that serves the files of a folder and writes one line for
// every read and write that reaches it: "R name offset length" or "W ...".
// Its files are opened for direct I/O, so a loop device over one of them
// shows exactly the requests its block layer sends, merges, read-ahead and
// read-modify-writes included. One thread: the lines are in arrival order.
//
//   request_log_fs FOLDER LOG [--flip NAME:SECTOR[:always]] [--fail-after-writes N]
//                  MOUNTPOINT [fuse options]
//
// --flip makes the medium read one byte of a sector wrong: after the sector
// was written through this file system, or always. --fail-after-writes
// makes the medium go away: every read or write after the Nth write (0:
// from the first request) fails with EIO, logged as "E ...". Writes are
// counted, not reads, as others may read the medium at any time (udev's
// probes) but only the program under test writes it.
#define FUSE_USE_VERSION 35
#include <fuse3/fuse.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr off_t sector = 512;

struct settings {
  std::string folder;
  int log = -1;
  std::string flip_name;
  off_t flip_sector = -1;
  bool flip_always = false;
  bool flip_written = false;
  long fail_after_writes = -1; // -1: never
  long writes = 0;
} served;

std::string backing(const char* path) {
  return served.folder + path;
}

void log_request(char kind, const char* path, off_t offset, size_t length) {
  char line[512];
  int n = snprintf(line, sizeof line, "%c %s %lld %zu\n", kind, path + 1,
                   static_cast<long long>(offset), length);
  if (n > 0 && write(served.log, line, static_cast<size_t>(n)) < 0)
    perror("request_log_fs: log");
}

bool gone() {
  return served.fail_after_writes >= 0 && served.writes >= served.fail_after_writes;
}

// Logs the request; true once the medium is gone.
bool medium_gone(char kind, const char* path, off_t offset, size_t length) {
  bool failed = gone();
  log_request(failed ? 'E' : kind, path, offset, length);
  if (kind == 'W')
    ++served.writes;
  return failed;
}

bool flipped_file(const char* path) {
  return served.flip_sector >= 0 && served.flip_name == path + 1;
}

bool covers_flip(off_t offset, size_t length) {
  off_t at = served.flip_sector * sector;
  return offset <= at && at < offset + static_cast<off_t>(length);
}

int get_attributes(const char* path, struct stat* out, fuse_file_info*) {
  return lstat(backing(path).c_str(), out) == 0 ? 0 : -errno;
}

int read_folder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                fuse_readdir_flags) {
  DIR* dir = opendir(backing(path).c_str());
  if (dir == nullptr)
    return -errno;
  for (dirent* entry; (entry = readdir(dir)) != nullptr;)
    fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
  closedir(dir);
  return 0;
}

int open_file(const char* path, fuse_file_info* info) {
  int fd = open(backing(path).c_str(), info->flags & ~(O_DIRECT | O_CREAT | O_EXCL));
  if (fd < 0)
    return -errno;
  info->fh = static_cast<uint64_t>(fd);
  info->direct_io = 1;
  return 0;
}

int release_file(const char*, fuse_file_info* info) {
  close(static_cast<int>(info->fh));
  return 0;
}

int read_file(const char* path, char* buffer, size_t length, off_t offset, fuse_file_info* info) {
  if (medium_gone('R', path, offset, length))
    return -EIO;
  ssize_t got = pread(static_cast<int>(info->fh), buffer, length, offset);
  if (got < 0)
    return -errno;
  if (flipped_file(path) && (served.flip_always || served.flip_written) &&
      covers_flip(offset, static_cast<size_t>(got)))
    buffer[served.flip_sector * sector - offset] ^= 0x5A;
  return static_cast<int>(got);
}

int write_file(const char* path, const char* buffer, size_t length, off_t offset,
               fuse_file_info* info) {
  if (medium_gone('W', path, offset, length))
    return -EIO;
  ssize_t put = pwrite(static_cast<int>(info->fh), buffer, length, offset);
  if (put < 0)
    return -errno;
  if (flipped_file(path) && covers_flip(offset, static_cast<size_t>(put)))
    served.flip_written = true;
  return static_cast<int>(put);
}

int sync_file(const char*, int, fuse_file_info* info) {
  if (gone())
    return -EIO;
  return fdatasync(static_cast<int>(info->fh)) == 0 ? 0 : -errno;
}

void* start(fuse_conn_info* connection, fuse_config* config) {
  // Requests as large as the loop device's, not split at FUSE's default.
  connection->max_write = 1024 * 1024;
  connection->max_read = 1024 * 1024;
  connection->max_readahead = 0;
  config->direct_io = 1;
  config->kernel_cache = 0;
  return nullptr;
}

bool parse_flip(const char* text) {
  std::string spec = text;
  size_t colon = spec.find(':');
  if (colon == std::string::npos)
    return false;
  served.flip_name = spec.substr(0, colon);
  std::string rest = spec.substr(colon + 1);
  size_t second = rest.find(':');
  served.flip_always = second != std::string::npos && rest.substr(second + 1) == "always";
  served.flip_sector = strtoll(rest.substr(0, second).c_str(), nullptr, 10);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: request_log_fs FOLDER LOG [--flip NAME:SECTOR[:always]] "
                    "[--fail-after-writes N] MOUNTPOINT [fuse options]\n");
    return 2;
  }
  char folder[PATH_MAX];
  if (realpath(argv[1], folder) == nullptr) {
    perror(argv[1]);
    return 2;
  }
  served.folder = folder;
  served.log = open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (served.log < 0) {
    perror(argv[2]);
    return 2;
  }
  int next = 3;
  for (; next + 1 < argc && strncmp(argv[next], "--", 2) == 0; next += 2) {
    bool known = false;
    if (strcmp(argv[next], "--flip") == 0)
      known = parse_flip(argv[next + 1]);
    if (strcmp(argv[next], "--fail-after-writes") == 0) {
      served.fail_after_writes = strtol(argv[next + 1], nullptr, 10);
      known = served.fail_after_writes >= 0;
    }
    if (!known) {
      fprintf(stderr, "request_log_fs: --flip NAME:SECTOR[:always] or --fail-after-writes N\n");
      return 2;
    }
  }
  std::vector<char*> fuse_arguments = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"),
                                       const_cast<char*>("-o"),
                                       const_cast<char*>("max_read=1048576")};
  for (int i = next; i < argc; ++i)
    fuse_arguments.push_back(argv[i]);
  fuse_operations operations = {};
  operations.getattr = get_attributes;
  operations.readdir = read_folder;
  operations.open = open_file;
  operations.release = release_file;
  operations.read = read_file;
  operations.write = write_file;
  operations.fsync = sync_file;
  operations.init = start;
  return fuse_main(static_cast<int>(fuse_arguments.size()), fuse_arguments.data(), &operations,
                   nullptr);
}
