#include "builder/diskette_check.h"

#include "builder/boot_sector_image.h"
#include "builder/copy_file.h"
#include "builder/file_lists.h"
#include "builder/sector_device.h"
#include "builder/volume_header.h"
#include "language/own_text.h"
#include "payload/payload_files.h"
#include "platform/fat/boot_parameters.h"
#include "platform/fat/disk_call.h"
#include "platform/fat/fat_layout.h"
#include "platform/win32/win32_errors.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

using platform::fat::named_entry;

constexpr uint32_t chunk_size = 32768;

// A set identifier as the check shows it everywhere: eight hex digits.
std::string identifier_text(uint32_t identifier) {
  char text[9];
  snprintf(text, sizeof text, "%08x", identifier);
  return text;
}

// One diskette open for reading while a check looks at it.
class diskette_reader {
public:
  DWORD open(const std::string& path) { return call.begin(path, false); }

  bool find(const std::string& name, named_entry* out) {
    platform::fat::directory* root = nullptr;
    return call.fs().open_directory("", &root) == ERROR_SUCCESS && root->find(name, out);
  }

  std::vector<named_entry> root_entries() {
    platform::fat::directory* root = nullptr;
    if (call.fs().open_directory("", &root) != ERROR_SUCCESS)
      return {};
    return root->entries();
  }

  uint32_t read(const named_entry& file, uint64_t offset, uint8_t* buffer, uint32_t length) {
    uint32_t done = 0;
    if (call.fs().read(file.entry, offset, buffer, length, &done) != ERROR_SUCCESS)
      return 0;
    return done;
  }

  // The disk sector that holds byte offset of the file.
  uint64_t sector_of(const named_entry& file, uint64_t offset) {
    std::vector<uint32_t> clusters;
    const platform::fat::boot_parameters& p = call.fs().parameters();
    if (call.fs().clusters_of(file.entry, &clusters) != ERROR_SUCCESS ||
        offset / p.cluster_bytes >= clusters.size())
      return 0;
    return (p.cluster_offset(clusters[offset / p.cluster_bytes]) + offset % p.cluster_bytes) /
           sector_size;
  }

  bool read_sector_0(uint8_t* sector) { return call.disk().read(0, sector, sector_size) == 0; }

private:
  platform::fat::disk_call call;
};

// The most volumes a set of a program of size bytes can have: every volume
// but the first carries at least one byte of it.
uint32_t most_volumes_for(int64_t size) {
  if (size < 0)
    return UINT32_MAX;
  return static_cast<uint32_t>(std::clamp<int64_t>(size, 1, UINT32_MAX));
}

struct volume_found {
  size_t diskette = 0; // position on the command line
  std::string file;
  uint32_t file_number = 0; // from the name "volmoN.bin"
  uint32_t identifier = 0;
  uint32_t number = 0;
  uint32_t data_bytes = 0;
  uint64_t total = 0;
  bool of_set = false;
  // Said only when the data equal the payload's: else the data are at fault.
  std::string checksum_fault;
};

class checker {
public:
  checker(const std::vector<std::string>& diskettes,
          const std::function<void(const std::string&)>& line)
      : diskettes(diskettes), line(line) {}

  bool run();

private:
  void report(const std::string& where, const std::string& item, const std::string& verdict,
              bool fault) {
    line(where + ": " + item + ": " + verdict);
    if (fault)
      sound = false;
  }
  bool open_diskette(size_t index, diskette_reader* reader);
  void check_boot_sector(diskette_reader& reader, const std::string& where);
  void check_boot_file(diskette_reader& reader, const std::string& where, const char* name);
  void find_volumes(diskette_reader& reader, size_t index);
  bool number_of_a_set(size_t index, const std::string& name, uint64_t number);
  void read_volume(diskette_reader& reader, size_t index, const named_entry& file,
                   uint32_t file_number);
  void check_set_order();
  void check_each_volume_once();
  void report_missing_volumes();
  void check_set_total();
  void compare_volumes(size_t index);
  void check_volume_data(diskette_reader& reader, const volume_found& volume, uint64_t at);
  uint64_t payload_offset(const volume_found& volume) const;

  const std::vector<std::string>& diskettes;
  const std::function<void(const std::string&)>& line;
  std::vector<volume_found> volumes;
  // The set's volumes by number, each number once; filled by check_set_order.
  std::map<uint32_t, const volume_found*> set_volumes;
  uint32_t set_identifier = 0;
  int64_t program_size = -1;
  bool sound = true;
};

bool checker::open_diskette(size_t index, diskette_reader* reader) {
  DWORD error = reader->open(diskettes[index]);
  if (error == ERROR_SUCCESS)
    return true;
  report(diskettes[index], own_text("diskette"),
         error == ERROR_UNRECOGNIZED_VOLUME ? own_text("no FAT file system")
                                            : own_text("cannot be read"),
         true);
  return false;
}

void checker::check_boot_sector(diskette_reader& reader, const std::string& where) {
  const char* item = own_text("boot sector");
  uint8_t sector[sector_size];
  if (!reader.read_sector_0(sector)) {
    report(where, item, own_text("cannot be read (sector 0)"), true);
    return;
  }
  platform::fat::boot_parameters parameters;
  for (uint32_t at = 0; at < platform::fat::bs_signature; ++at) {
    bool ours = at < platform::fat::bs_jump + platform::fat::bs_jump_size ||
                at >= platform::fat::bs_boot_code;
    if (ours && sector[at] != boot_sector_image[at]) {
      report(where, item, own_format("not the program's boot code at offset %u (sector 0)", at),
             true);
      return;
    }
  }
  if (!platform::fat::parse_boot_parameters(sector, &parameters) ||
      parameters.bytes_per_sector != sector_size)
    report(where, item, own_text("boot parameter block not accepted at offset 11 (sector 0)"),
           true);
  else if (sector[platform::fat::bs_signature] != platform::fat::boot_signature_first ||
           sector[platform::fat::bs_signature + 1] != platform::fat::boot_signature_second)
    report(where, item, own_text("no 55 AA at offset 510 (sector 0)"), true);
  else
    report(where, item, own_text("sound"), false);
}

void checker::check_boot_file(diskette_reader& reader, const std::string& where, const char* name) {
  named_entry file;
  if (!reader.find(name, &file)) {
    report(where, name, own_text("missing"), true);
    return;
  }
  std::unique_ptr<input_file> member(open_archived(name));
  if (!member) {
    report(where, name, own_text("not in the payload"), true);
    return;
  }
  std::unique_ptr<uint8_t[]> expected(new uint8_t[chunk_size]);
  std::unique_ptr<uint8_t[]> found(new uint8_t[chunk_size]);
  for (uint64_t offset = 0;; offset += chunk_size) {
    uint32_t want = read_fully(member.get(), expected.get(), chunk_size);
    uint32_t got = reader.read(file, offset, found.get(), chunk_size);
    uint32_t same = 0;
    while (same < std::min(want, got) && expected[same] == found[same])
      ++same;
    if (same < want || same < got) {
      uint64_t at = offset + same;
      report(where, name,
             own_format("differs from the payload at offset %llu (sector %llu)",
                        static_cast<unsigned long long>(at),
                        static_cast<unsigned long long>(reader.sector_of(file, at))),
             true);
      return;
    }
    if (want < chunk_size)
      break;
  }
  report(where, name, own_text("sound"), false);
}

// Volume files are "volmo" with a decimal number and ".bin", in any letter
// case; anything else on the diskette is no concern of the check. The number
// is read as far as 64 bits go and kept there beyond.
bool volume_file_number(const std::string& name, uint64_t* number) {
  std::string lower = name;
  for (char& c : lower)
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  const std::string prefix = "volmo", suffix = ".bin";
  if (lower.size() <= prefix.size() + suffix.size() || lower.compare(0, prefix.size(), prefix) ||
      lower.compare(lower.size() - suffix.size(), suffix.size(), suffix))
    return false;
  uint64_t value = 0;
  for (size_t at = prefix.size(); at < lower.size() - suffix.size(); ++at) {
    if (lower[at] < '0' || lower[at] > '9')
      return false;
    unsigned digit = static_cast<unsigned>(lower[at] - '0');
    value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
  }
  *number = value;
  return true;
}

// A number outside what a set of volmo.exe can hold is said here, before
// anything counts or walks over it.
bool checker::number_of_a_set(size_t index, const std::string& name, uint64_t number) {
  const uint32_t most = most_volumes_for(program_size);
  if (number >= 1 && number <= most)
    return true;
  report(diskettes[index], name,
         own_format("a volume number outside 1 to %u, what a set of volmo.exe can hold", most),
         true);
  return false;
}

void checker::find_volumes(diskette_reader& reader, size_t index) {
  std::vector<std::pair<uint32_t, named_entry>> files;
  bool any = false;
  for (const named_entry& file : reader.root_entries()) {
    uint64_t number = 0;
    if (file.entry.is_directory() || !volume_file_number(file.display_name(), &number))
      continue;
    any = true;
    if (number_of_a_set(index, file.display_name(), number))
      files.emplace_back(static_cast<uint32_t>(number), file);
  }
  if (!any)
    report(diskettes[index], "volmo*.bin", own_text("no volume of the set"), true);
  std::stable_sort(files.begin(), files.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [number, file] : files)
    read_volume(reader, index, file, number);
}

void checker::read_volume(diskette_reader& reader, size_t index, const named_entry& file,
                          uint32_t file_number) {
  uint8_t header[first_volume_header_size] = {};
  uint32_t got = reader.read(file, 0, header, first_volume_header_size);
  const std::string name = file.display_name();
  volume_header fields;
  if (got < volume_header_size || !read_volume_header(header, &fields)) {
    report(diskettes[index], name,
           own_format("no volume header at offset 0 (sector %llu)",
                      static_cast<unsigned long long>(reader.sector_of(file, 0))),
           true);
    return;
  }
  volume_found volume;
  volume.diskette = index;
  volume.file = name;
  volume.file_number = file_number;
  volume.identifier = fields.identifier;
  volume.number = fields.number;
  volume.data_bytes = fields.data_bytes;
  volume.total = fields.total_size;
  uint32_t header_size = fields.size();
  auto field_fault = [&](uint32_t offset, const std::string& what) {
    report(diskettes[index], name,
           what + own_format(" at offset %u (sector %llu)", offset,
                             static_cast<unsigned long long>(reader.sector_of(file, offset))),
           true);
  };
  if (volume.number != file_number) {
    field_fault(volume_number_offset,
                own_format("volume number %u in a file of volume %u", volume.number, file_number));
    return;
  }
  if (file.entry.size() < header_size || file.entry.size() - header_size != volume.data_bytes) {
    field_fault(volume_data_bytes_offset,
                own_format("length %u in the header, %u bytes of data in the file",
                           volume.data_bytes,
                           file.entry.size() < header_size ? 0u : file.entry.size() - header_size));
    return;
  }
  uint32_t checksum = fields.checksum;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[chunk_size]);
  uLong sum = adler32(0, nullptr, 0);
  for (uint64_t at = header_size; at < file.entry.size();) {
    uint32_t n = reader.read(file, at, buffer.get(), chunk_size);
    if (n == 0)
      break;
    sum = adler32(sum, buffer.get(), n);
    at += n;
  }
  if (sum != checksum)
    volume.checksum_fault = own_format(
        "Adler-32 %08x in the header, the data read give %08x at offset %u (sector %llu)", checksum,
        static_cast<uint32_t>(sum), volume_checksum_offset,
        static_cast<unsigned long long>(reader.sector_of(file, volume_checksum_offset)));
  volumes.push_back(volume);
}

void checker::check_set_order() {
  // The set is the one of volume 1; without it, the one most volumes carry.
  std::map<uint32_t, uint64_t> votes;
  for (const volume_found& v : volumes)
    votes[v.identifier] += v.number == 1 ? uint64_t(1) << 32 : 1;
  uint64_t best = 0;
  for (const auto& [identifier, count] : votes)
    if (count > best) {
      best = count;
      set_identifier = identifier;
    }
  std::vector<const volume_found*> of_set;
  for (volume_found& v : volumes) {
    v.of_set = v.identifier == set_identifier;
    if (v.of_set)
      of_set.push_back(&v);
    else
      report(diskettes[v.diskette], v.file,
             own_format("a volume of another set (identifier %08x, the set's is %08x)",
                        v.identifier, set_identifier),
             true);
  }
  bool in_order = true;
  for (size_t i = 1; i < of_set.size(); ++i)
    if (of_set[i]->number <= of_set[i - 1]->number)
      in_order = false;
  if (!in_order) {
    std::string order;
    for (const volume_found* v : of_set)
      order += std::string(order.empty() ? " " : ", ") +
               own_format("volume %u on diskette %zu", v->number, v->diskette + 1);
    report(own_text("volume set"), identifier_text(set_identifier),
           own_text("volumes in the wrong order:") + order, true);
  }
  check_each_volume_once();
  report_missing_volumes();
}

// A number the set holds twice: the first one found counts, the other is
// no volume of the set.
void checker::check_each_volume_once() {
  for (volume_found& v : volumes) {
    if (!v.of_set)
      continue;
    auto [first, added] = set_volumes.emplace(v.number, &v);
    if (added)
      continue;
    v.of_set = false;
    report(diskettes[v.diskette], v.file,
           own_format("volume %u a second time: %s on diskette %zu is volume %u", v.number,
                      first->second->file.c_str(), first->second->diskette + 1, v.number),
           true);
  }
}

// One line for each run of numbers that no volume carries.
void checker::report_missing_volumes() {
  const std::string set = identifier_text(set_identifier);
  uint32_t expected = 1;
  bool gap = false;
  for (const auto& [number, volume] : set_volumes) {
    if (number > expected) {
      report(own_text("volume set"), set,
             number - 1 == expected ? own_format("volume %u missing", expected)
                                    : own_format("volumes %u to %u missing", expected, number - 1),
             true);
      gap = true;
    }
    expected = number + 1;
  }
  if (!gap)
    check_set_total();
}

void checker::check_set_total() {
  auto first_entry = set_volumes.find(1);
  if (first_entry == set_volumes.end())
    return;
  const volume_found* first = first_entry->second;
  uint64_t held = 0;
  for (const auto& [number, volume] : set_volumes)
    held += volume->data_bytes;
  const uint32_t highest = set_volumes.rbegin()->first;
  if (program_size >= 0 && first->total != uint64_t(program_size))
    report(diskettes[first->diskette], first->file,
           own_format("total %llu at offset 20, volmo.exe has %lld bytes",
                      static_cast<unsigned long long>(first->total),
                      static_cast<long long>(program_size)),
           true);
  else if (held < first->total)
    report(own_text("volume set"), identifier_text(set_identifier),
           own_format("volume %u missing: the volumes hold %llu of %llu bytes", highest + 1,
                      static_cast<unsigned long long>(held),
                      static_cast<unsigned long long>(first->total)),
           true);
  else if (held > first->total)
    report(diskettes[first->diskette], first->file,
           own_format("total %llu at offset 20, the volumes hold %llu bytes",
                      static_cast<unsigned long long>(first->total),
                      static_cast<unsigned long long>(held)),
           true);
}

// Where a volume's data start in the whole file; ~0 when a volume before
// it is missing.
uint64_t checker::payload_offset(const volume_found& volume) const {
  uint64_t at = 0;
  uint32_t expected = 1;
  for (auto v = set_volumes.begin(); v != set_volumes.end() && v->first < volume.number; ++v) {
    if (v->first != expected)
      return ~uint64_t(0);
    at += v->second->data_bytes;
    ++expected;
  }
  return expected == volume.number ? at : ~uint64_t(0);
}

void checker::check_volume_data(diskette_reader& reader, const volume_found& volume, uint64_t at) {
  named_entry file;
  std::unique_ptr<input_file> member(open_archived("volmo.exe"));
  if (!reader.find(volume.file, &file) || !member) {
    report(diskettes[volume.diskette], volume.file, own_text("cannot be compared with volmo.exe"),
           true);
    return;
  }
  std::unique_ptr<uint8_t[]> expected(new uint8_t[chunk_size]);
  std::unique_ptr<uint8_t[]> found(new uint8_t[chunk_size]);
  for (uint64_t skipped = 0; skipped < at;) {
    uint32_t n = read_fully(member.get(), expected.get(),
                            static_cast<uint32_t>(std::min<uint64_t>(chunk_size, at - skipped)));
    if (n == 0)
      break;
    skipped += n;
  }
  const uint32_t header_size = volume_header{0, volume.number}.size();
  for (uint64_t done = 0; done < volume.data_bytes;) {
    uint32_t length =
        static_cast<uint32_t>(std::min<uint64_t>(chunk_size, volume.data_bytes - done));
    uint32_t want = read_fully(member.get(), expected.get(), length);
    uint32_t got = reader.read(file, header_size + done, found.get(), length);
    uint32_t same = 0;
    while (same < std::min(want, got) && expected[same] == found[same])
      ++same;
    if (same < length) {
      uint64_t offset = header_size + done + same;
      report(diskettes[volume.diskette], volume.file,
             own_format("differs from volmo.exe at offset %llu (sector %llu)",
                        static_cast<unsigned long long>(offset),
                        static_cast<unsigned long long>(reader.sector_of(file, offset))),
             true);
      return;
    }
    done += length;
  }
  if (!volume.checksum_fault.empty())
    report(diskettes[volume.diskette], volume.file, volume.checksum_fault, true);
  else
    report(diskettes[volume.diskette], volume.file,
           own_format("volume %u of set %08x: sound", volume.number, volume.identifier), false);
}

// The second pass over one diskette: its volumes of the set against
// volmo.exe. A diskette that cannot be read again leaves each of them
// uncompared, which is never sound.
void checker::compare_volumes(size_t index) {
  std::vector<std::pair<const volume_found*, uint64_t>> to_compare;
  for (const auto& [number, volume] : set_volumes) {
    if (volume->diskette != index)
      continue;
    uint64_t at = payload_offset(*volume);
    if (at != ~uint64_t(0))
      to_compare.emplace_back(volume, at);
    else if (!volume->checksum_fault.empty())
      report(diskettes[index], volume->file, volume->checksum_fault, true);
  }
  if (to_compare.empty())
    return;
  diskette_reader reader;
  const bool opened = reader.open(diskettes[index]) == ERROR_SUCCESS;
  for (const auto& [volume, at] : to_compare) {
    if (opened)
      check_volume_data(reader, *volume, at);
    else
      report(diskettes[index], volume->file,
             own_text("cannot be read again to compare it with volmo.exe"), true);
  }
}

bool checker::run() {
  for (const std::string& path : diskettes)
    platform::fat::floppy_disk::forget_cached_pages(path);
  if (std::unique_ptr<input_file> program{open_archived("volmo.exe")})
    program_size = program->size();
  for (size_t index = 0; index < diskettes.size(); ++index) {
    diskette_reader reader;
    if (!open_diskette(index, &reader))
      continue;
    if (index == 0) {
      check_boot_sector(reader, diskettes[index]);
      for (const file_list_entry* entry = boot_files; entry->source_name; ++entry)
        check_boot_file(reader, diskettes[index], entry->source_name);
    }
    find_volumes(reader, index);
  }
  check_set_order();
  for (size_t index = 0; index < diskettes.size(); ++index)
    compare_volumes(index);
  const char* which = diskettes.size() == 1 ? diskettes[0].c_str() : own_text("set");
  line(sound ? own_format("%s: sound boot diskette", which)
             : own_format("%s: not a sound boot diskette", which));
  return sound;
}

} // namespace

bool check_diskettes(const std::vector<std::string>& diskettes,
                     const std::function<void(const std::string&)>& line) {
  return checker(diskettes, line).run();
}
