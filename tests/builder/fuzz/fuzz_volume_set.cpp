// Any bytes as the volume files of up to three diskettes: the diskette check
// reads them back against the program's payload and must end with a verdict,
// whatever the names and headers claim (numbers, lengths, totals that lie),
// in a report whose length the files bound, without reading past what the
// files hold.
//
// Input: the number of diskettes (1 + byte % 3), then records of one byte
// (diskette: byte % 3, the name's form: byte / 3 % 6), the name's number as
// 32 bits little-endian, a 16-bit little-endian length and that many bytes
// of the file.
#include "fuzz_work.h"

#include "builder/diskette_check.h"
#include "platform/fat/disk_call.h"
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
constexpr size_t record_head = 7;
// Report lines: the boot sector and files, a few per volume file, the set's
// own lines and the verdict.
constexpr size_t lines_per_diskette = 8;
constexpr size_t lines_per_file = 4;
constexpr size_t longest_line = 4096;

std::string work_directory() {
  return fuzz_work_directory("fuzz-volume-set");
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

// The forms a volume file's name takes: short (8.3) and long, in any letter
// case, with leading zeros, and names that only look like one.
std::string volume_name(unsigned form, uint32_t number) {
  const std::string digits = std::to_string(number);
  switch (form) {
  case 0:
    return "VOLMO" + digits + ".BIN";
  case 1:
    return "volmo" + digits + ".bin";
  case 2:
    return "VolMo" + digits + ".Bin";
  case 3:
    return "volmo00" + digits + ".bin";
  case 4:
    return "volmo" + digits + ".bin.txt";
  default:
    return "volmo-" + digits + ".bin";
  }
}

std::vector<volume_files> parse(const uint8_t* data, size_t size) {
  if (size == 0)
    return {};
  std::vector<volume_files> diskettes(1 + data[0] % most_diskettes);
  for (size_t at = 1; at + record_head <= size;) {
    const uint8_t* head = data + at;
    uint32_t number = head[1] | head[2] << 8 | head[3] << 16 | uint32_t(head[4]) << 24;
    size_t length = std::min<size_t>(head[5] | head[6] << 8, size - at - record_head);
    std::string name = volume_name(head[0] / most_diskettes % 6, number);
    diskettes[head[0] % most_diskettes % diskettes.size()][name] =
        std::string(reinterpret_cast<const char*>(head + record_head), length);
    at += record_head + length;
  }
  return diskettes;
}

// The layer makes 8.3 names only: a name it refuses is written under an
// alias and given its long name afterwards, in directory slots before the
// alias's entry, as a long-name driver writes them.
constexpr size_t slot_size = 32;
constexpr size_t chars_per_slot = 13;
constexpr size_t char_offsets[chars_per_slot] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

uint8_t short_name_checksum(const uint8_t* name) {
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i)
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
  return sum;
}

// The long-name slots of name for the 8.3 entry, last part first.
std::string long_name_slots(const std::string& name, const uint8_t* entry) {
  const size_t count = (name.size() + chars_per_slot - 1) / chars_per_slot;
  std::string slots;
  for (size_t part = count; part-- > 0;) {
    std::string slot(slot_size, '\0');
    slot[0] = static_cast<char>((part + 1) | (part + 1 == count ? 0x40 : 0));
    slot[11] = 0x0F;
    slot[13] = static_cast<char>(short_name_checksum(entry));
    for (size_t i = 0; i < chars_per_slot; ++i) {
      size_t at = part * chars_per_slot + i;
      uint16_t c = at < name.size()    ? static_cast<uint8_t>(name[at])
                   : at == name.size() ? 0
                                       : 0xFFFF;
      slot[char_offsets[i]] = static_cast<char>(c & 0xFF);
      slot[char_offsets[i] + 1] = static_cast<char>(c >> 8);
    }
    slots += slot;
  }
  return slots;
}

// Rewrites the root directory of the image with the long names of the
// aliases (alias as the 8.3 entry's 11 bytes); what does not fit keeps its
// alias.
void give_long_names(const std::string& path, const std::map<std::string, std::string>& names) {
  std::fstream disk(path, std::ios::binary | std::ios::in | std::ios::out);
  uint8_t boot[512];
  disk.read(reinterpret_cast<char*>(boot), sizeof boot);
  const size_t root =
      (size_t(boot[14] | boot[15] << 8) + boot[16] * size_t(boot[22] | boot[23] << 8)) * 512;
  const size_t root_bytes = size_t(boot[17] | boot[18] << 8) * slot_size;
  std::string old(root_bytes, '\0');
  disk.seekg(static_cast<std::streamoff>(root));
  disk.read(&old[0], static_cast<std::streamsize>(root_bytes));
  std::string fresh;
  for (size_t at = 0; at < root_bytes && old[at] != 0; at += slot_size) {
    std::string entry = old.substr(at, slot_size);
    auto named = names.find(entry.substr(0, 11));
    if (named != names.end()) {
      std::string slots =
          long_name_slots(named->second, reinterpret_cast<const uint8_t*>(entry.data()));
      if (fresh.size() + slots.size() + slot_size <= root_bytes)
        fresh += slots;
    }
    fresh += entry;
  }
  fresh.resize(root_bytes, '\0');
  disk.seekp(static_cast<std::streamoff>(root));
  disk.write(fresh.data(), static_cast<std::streamsize>(fresh.size()));
  if (!disk.flush())
    fail("cannot write the long names");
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
  std::map<std::string, std::string> long_names; // by the alias's 8.3 entry name
  {
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<platform::volume> volume = platform::open_floppy_volume(path, &error);
    if (!volume)
      fail("the blank diskette does not mount");
    for (const auto& [wanted, bytes] : files) {
      std::string name = wanted;
      std::unique_ptr<platform::volume_file> file;
      uint32_t done = 0;
      DWORD opened = volume->open(name, true, platform::open_disposition::create_always, &file);
      if (opened == ERROR_INVALID_NAME) {
        char alias[16];
        snprintf(alias, sizeof alias, "L%07zu.BIN", long_names.size());
        name = alias;
        long_names[std::string(alias, 8) + "BIN"] = wanted;
        opened = volume->open(name, true, platform::open_disposition::create_always, &file);
      }
      if (opened != ERROR_SUCCESS)
        fail("cannot create a volume file");
      if (!bytes.empty() && file->write_at(0, bytes.data(), bytes.size(), &done) != ERROR_SUCCESS) {
        file.reset();
        volume->remove(name);
      }
    }
  }
  platform::fat::forget_disk(path);
  if (!long_names.empty())
    give_long_names(path, long_names);
  platform::fat::forget_disk(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<volume_files> diskettes = parse(data, size);
  if (diskettes.empty())
    return 0;
  std::vector<std::string> paths;
  size_t files = 0;
  for (size_t index = 0; index < diskettes.size(); ++index) {
    files += diskettes[index].size();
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
  if (lines.size() > lines_per_diskette * diskettes.size() + lines_per_file * files)
    fail("more report lines than the files can account for");
  for (const std::string& line : lines) {
    if (line.find(": ") == std::string::npos)
      fail("a report line that names no item");
    if (line.size() > longest_line)
      fail("a report line longer than any item can need");
  }
  return 0;
}
