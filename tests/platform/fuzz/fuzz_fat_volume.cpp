// Any bytes as a diskette: list it, read its files, write, rename and delete
// on it, and read and write sector 0. Whatever the disk holds, no call may
// over-read, crash or make the image grow.
#include "platform/volumes/volume.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using platform::entry_info;
using platform::open_disposition;
using platform::volume;
using platform::volume_file;

namespace {

// The image lives in memory, reached by a path like any image file.
int image_fd() {
  static int fd = memfd_create("fuzz-diskette", 0);
  return fd;
}

std::string image_path() {
  return "/proc/self/fd/" + std::to_string(image_fd());
}

void read_all(volume& v, const std::string& path) {
  std::unique_ptr<volume_file> file;
  if (v.open(path, false, open_disposition::open_existing, &file) != 0)
    return;
  int64_t size = 0;
  file->size(&size);
  std::vector<char> buffer(4096);
  uint32_t done = 0;
  for (int64_t at = 0; at < size && at < 64 * 1024; at += buffer.size())
    if (file->read_at(at, buffer.data(), buffer.size(), &done) != 0)
      break;
}

void visit(volume& v, const std::string& path, int depth) {
  std::vector<entry_info> entries;
  if (v.list(path, &entries) != 0)
    return;
  for (const entry_info& e : entries) {
    std::string child = path.empty() ? e.name : path + "\\" + e.name;
    entry_info info;
    v.stat(child, &info);
    if (!(e.attributes & 0x10))
      read_all(v, child);
    else if (depth < 3)
      visit(v, child, depth + 1);
  }
}

void change(volume& v) {
  std::vector<entry_info> entries;
  v.list("", &entries);
  std::string content(5000, 'f');
  std::unique_ptr<volume_file> file;
  uint32_t done = 0;
  if (v.open("FUZZ.TXT", true, open_disposition::create_always, &file) == 0) {
    file->write_at(0, content.data(), content.size(), &done);
    file->write_at(9000, content.data(), 700, &done);
    file->set_size(2000);
    file.reset();
  }
  v.rename("FUZZ.TXT", "FUZZED.TXT");
  v.make_dir("NEWDIR");
  if (v.open("NEWDIR\\IN.TXT", true, open_disposition::create_new, &file) == 0)
    file->write_at(0, content.data(), 600, &done);
  file.reset();
  v.rename("FUZZED.TXT", "NEWDIR\\MOVED.TXT");
  v.remove_dir("NEWDIR");
  for (const entry_info& e : entries) {
    if (e.attributes & 0x10) {
      v.rename(e.name, "MOVEDDIR");
      v.remove_dir("MOVEDDIR");
    } else {
      v.remove(e.name);
    }
  }
}

void rewrite_sector_zero(volume& v) {
  std::unique_ptr<volume_file> device;
  if (v.open_device(true, &device) != 0)
    return;
  char sector[512];
  uint32_t done = 0;
  if (device->read_at(0, sector, sizeof sector, &done) == 0)
    device->write_at(0, sector, sizeof sector, &done);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = image_fd();
  if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)))
    abort();
  DWORD error = 0;
  std::shared_ptr<volume> v = platform::open_floppy_volume(image_path(), &error);
  visit(*v, "", 0);
  rewrite_sector_zero(*v);
  change(*v);
  visit(*v, "", 0);
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size != off_t(size))
    abort(); // the image grew
  return 0;
}
