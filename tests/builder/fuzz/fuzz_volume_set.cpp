// Any bytes as the volume files of up to three diskettes: the diskette check
// reads them back against the program's payload and must end with a verdict
// for each, whatever the headers claim (lengths, numbers, totals that lie),
// without reading past what the files hold.
//
// Input: the number of diskettes (1 + byte % 3), then records of one byte
// (diskette: byte % 3, file volmoN.bin: N = 1 + byte / 3 % 8), a 16-bit
// little-endian length and that many bytes of the file.
#include "builder/diskette_check.h"
#include "platform/fat/disk_call.h"
#include "platform/host/host_calls.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t most_diskettes = 3;
constexpr uint32_t diskette_kilobytes = 720;

void fail(const char* what) {
  fprintf(stderr, "%s\n", what);
  abort();
}

// The diskettes are written once per input; the fuzzer needs no durability.
int no_sync(int) {
  return 0;
}

std::string work_directory() {
  static std::string path = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/fuzz-volume-set-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
      fail("no work directory");
    platform::host_calls().fsync = no_sync;
    platform::host_calls().fdatasync = no_sync;
    return pattern;
  }();
  return path;
}

// A blank diskette as the layer formats it, read once.
const std::string& blank_diskette() {
  static std::string bytes = [] {
    std::string path = work_directory() + "/blank.img";
    if (platform::format_floppy_image(path, diskette_kilobytes) != ERROR_SUCCESS)
      fail("cannot format the blank diskette");
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

using volume_files = std::map<std::string, std::string>;

std::vector<volume_files> parse(const uint8_t* data, size_t size) {
  if (size == 0)
    return {};
  std::vector<volume_files> diskettes(1 + data[0] % most_diskettes);
  for (size_t at = 1; at + 3 <= size;) {
    uint8_t which = data[at];
    size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
    std::string name = "VOLMO" + std::to_string(1 + which / most_diskettes % 8) + ".BIN";
    diskettes[which % most_diskettes % diskettes.size()][name] =
        std::string(reinterpret_cast<const char*>(data + at + 3), length);
    at += 3 + length;
  }
  return diskettes;
}

// A blank diskette with the files on it; a file that does not fit is left off.
void write_diskette(const std::string& path, const volume_files& files) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << blank_diskette();
    if (!out.flush())
      fail("cannot write the diskette image");
  }
  platform::fat::forget_disk(path);
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<platform::volume> volume = platform::open_floppy_volume(path, &error);
  if (!volume)
    fail("the blank diskette does not mount");
  for (const auto& [name, bytes] : files) {
    std::unique_ptr<platform::volume_file> file;
    uint32_t done = 0;
    if (volume->open(name, true, platform::open_disposition::create_always, &file) != ERROR_SUCCESS)
      fail("cannot create a volume file");
    if (!bytes.empty() && file->write_at(0, bytes.data(), bytes.size(), &done) != ERROR_SUCCESS) {
      file.reset();
      volume->remove(name);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<volume_files> diskettes = parse(data, size);
  if (diskettes.empty())
    return 0;
  std::vector<std::string> paths;
  for (size_t index = 0; index < diskettes.size(); ++index) {
    paths.push_back(work_directory() + "/diskette-" + std::to_string(index + 1) + ".img");
    write_diskette(paths.back(), diskettes[index]);
  }
  std::vector<std::string> lines;
  // FUZZ_SHOW_REPORT=1 prints the report, to see what an input does.
  static const bool show = getenv("FUZZ_SHOW_REPORT") != nullptr;
  bool sound = check_diskettes(paths, [&](const std::string& line) {
    if (show)
      fprintf(stderr, "%s\n", line.c_str());
    lines.push_back(line);
  });
  // A blank diskette's boot sector is not the program's, so no set is sound.
  if (sound || lines.empty())
    fail("a blank diskette called sound, or no verdict at all");
  for (const std::string& line : lines)
    if (line.find(": ") == std::string::npos)
      fail("a report line that names no item");
  return 0;
}
