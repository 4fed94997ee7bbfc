#include "platform/fat/directory.h"

#include "platform/core/ascii_text.h"
#include "platform/fat/file_system.h"
#include "platform/fat/floppy_disk.h"
#include "platform/win32/win32_errors.h"

#include <algorithm>
#include <cstring>

namespace platform::fat {
namespace {

// What a FAT12/FAT16 directory can hold.
constexpr size_t most_slots = 65536;
// An entry with the longest long name.
constexpr size_t most_written_slots = 21;

// Collects the parts of a long name, which precede its 8.3 entry in
// reverse order, and accepts them only when they are complete and belong
// to that entry.
class long_name_reader {
public:
  void reset() { remaining_ = -1; }
  bool pending() const { return remaining_ != -1; }

  // Part buffers are kept from name to name: no allocation per entry.
  void add(const directory_entry& part, size_t slot) {
    size_t sequence = part.bytes[ldir_sequence] & ldir_sequence_mask;
    if (part.bytes[ldir_sequence] & ldir_last_part) {
      if (parts_.size() < sequence)
        parts_.resize(sequence);
      for (size_t i = 0; i < sequence; ++i)
        parts_[i].clear();
      count_ = sequence;
      first_slot_ = slot;
      checksum_ = part.bytes[ldir_checksum];
      remaining_ = static_cast<int>(sequence);
    }
    if (sequence == 0 || static_cast<int>(sequence) != remaining_ ||
        part.bytes[ldir_checksum] != checksum_) {
      reset();
      return;
    }
    append_long_name_part(part, &parts_[sequence - 1]);
    --remaining_;
  }

  // The long name of entry, if one was read for it.
  bool take(const directory_entry& entry, std::string* name, size_t* first_slot) {
    bool complete = remaining_ == 0 && count_ > 0 && entry.name_checksum() == checksum_;
    reset();
    if (!complete)
      return false;
    whole_.clear();
    for (size_t i = 0; i < count_; ++i) {
      if (i + 1 < count_ && parts_[i].size() != ldir_units)
        return false; // only the last part may end early
      whole_ += parts_[i];
    }
    // A name Windows could not have written is ignored: the 8.3 name stands.
    if (!valid_long_name(whole_))
      return false;
    name->clear();
    append_utf8(whole_, name);
    *first_slot = first_slot_;
    return true;
  }

private:
  std::vector<std::u16string> parts_;
  size_t count_ = 0;
  std::u16string whole_;
  int remaining_ = -1;
  uint8_t checksum_ = 0;
  size_t first_slot_ = 0;
};

} // namespace

std::string named_entry::display_name() const {
  return long_name.empty() ? entry.short_name(true) : long_name;
}

DWORD directory::load(file_system& fs, uint32_t cluster) {
  fs_ = &fs;
  cluster_ = cluster;
  loaded_ = false;
  const boot_parameters& p = fs.parameters();
  floppy_disk& disk = fs.disk();
  DWORD error = ERROR_SUCCESS;
  if (cluster == 0) {
    clusters_.clear();
    slots_.resize(p.root_bytes / dir_entry_size);
    error = disk.read_metadata(p.root_offset, slots_.data(), slots_.size() * dir_entry_size);
  } else if (!fs.fat().chain(cluster, &clusters_) ||
             uint64_t(clusters_.size()) * p.cluster_bytes > most_slots * dir_entry_size) {
    error = ERROR_FILE_CORRUPT;
  } else {
    slots_.resize(clusters_.size() * p.cluster_bytes / dir_entry_size);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(slots_.data());
    error = fs.for_each_run(clusters_, 0, slots_.size() * dir_entry_size,
                            [&](uint64_t at, uint64_t done, uint64_t length) {
                              return disk.read_metadata(at, bytes + done, length);
                            });
  }
  if (error != ERROR_SUCCESS)
    slots_.clear();
  take_all_slots();
  loaded_ = error == ERROR_SUCCESS;
  return error;
}

// Counts and hints afresh after the slots were replaced as a whole; the
// index is built when a lookup first needs it.
void directory::take_all_slots() {
  indexed_ = false;
  by_short_name_.clear();
  long_name_parts_ = 0;
  for (const directory_entry& e : slots_)
    long_name_parts_ += e.in_use() && e.is_long_name_part();
  first_end_ = next_end_from(0);
  no_free_below_ = 0;
}

size_t directory::next_end_from(size_t slot) const {
  while (slot < slots_.size() && !slots_[slot].is_end())
    ++slot;
  return slot;
}

uint64_t directory::slot_offset(size_t slot) const {
  const boot_parameters& p = fs_->parameters();
  if (clusters_.empty())
    return p.root_offset + uint64_t(slot) * dir_entry_size;
  size_t per_cluster = p.cluster_bytes / dir_entry_size;
  return p.cluster_offset(clusters_[slot / per_cluster]) +
         uint64_t(slot % per_cluster) * dir_entry_size;
}

std::vector<named_entry> directory::entries() const {
  std::vector<named_entry> out;
  for_each_entry([&](size_t slot, size_t first_slot, const std::string& long_name) {
    out.push_back(named_entry{slot, first_slot, long_name, slots_[slot]});
    return false;
  });
  return out;
}

bool directory::has_entries() const {
  return for_each_entry([](size_t, size_t, const std::string&) { return true; });
}

// Hands the slot of each file and directory, the first slot of its long name
// and the name ("" without one) to f, which answers whether to stop there.
// Only a long name makes text.
template <class F> bool directory::for_each_entry(F f) const {
  std::string name;
  long_name_reader long_name;
  long_name.reset();
  for (size_t slot = 0; slot < slots_.size(); ++slot) {
    const directory_entry& e = slots_[slot];
    if (e.is_end())
      break;
    if (e.is_deleted()) {
      long_name.reset();
      continue;
    }
    if (e.is_long_name_part()) {
      long_name.add(e, slot);
      continue;
    }
    size_t first_slot = slot;
    name.clear();
    if (long_name.pending() && !long_name.take(e, &name, &first_slot))
      name.clear();
    // An entry without an 8.3 name could be neither listed nor opened.
    if (e.is_volume_label() || e.is_dot() ||
        memcmp(e.bytes + dir_name, "           ", dir_name_size) == 0)
      continue;
    if (f(slot, first_slot, name))
      return true;
  }
  return false;
}

namespace {

// A component that is a plain 8.3 name matches an entry by its 11 bytes,
// without making text of each entry's name.
struct short_name_key {
  uint8_t name[dir_name_size];
  bool usable = false;

  explicit short_name_key(const std::string& wanted) {
    uint8_t case_bits;
    usable = make_short_name(wanted, name, &case_bits);
  }
  bool matches(const directory_entry& entry) const {
    if (memcmp(entry.bytes + dir_name, name, dir_name_size) == 0)
      return true;
    uint8_t first = entry.bytes[0] == slot_escaped_e5 ? slot_deleted : entry.bytes[0];
    if (ascii_upper(static_cast<char>(first)) != static_cast<char>(name[0]))
      return false;
    for (size_t i = 1; i < dir_name_size; ++i)
      if (ascii_upper(static_cast<char>(entry.bytes[i])) != static_cast<char>(name[i]))
        return false;
    return true;
  }
};

// The index key of an entry: its 8.3 name as short_name_key compares it.
std::string index_key(const directory_entry& entry) {
  std::string key(reinterpret_cast<const char*>(entry.bytes + dir_name), dir_name_size);
  if (entry.bytes[0] == slot_escaped_e5)
    key[0] = static_cast<char>(slot_deleted);
  for (char& c : key)
    c = ascii_upper(c);
  return key;
}

bool indexable(const directory_entry& entry) {
  return entry.in_use() && !entry.is_long_name_part();
}

// What for_each_entry hands on, as far as the slot itself tells.
bool listable(const directory_entry& entry) {
  return indexable(entry) && !entry.is_volume_label() && !entry.is_dot() &&
         memcmp(entry.bytes + dir_name, "           ", dir_name_size) != 0;
}

} // namespace

bool directory::find(const std::string& component, named_entry* out) {
  std::string wanted = without_trailing_dots(component);
  short_name_key key(wanted);
  // Without long names only an 8.3 name can match.
  if (key.usable && long_name_parts_ == 0)
    return find_by_index(key.name, out);
  return for_each_entry([&](size_t slot, size_t first_slot, const std::string& long_name) {
    const directory_entry& e = slots_[slot];
    bool short_match = key.usable ? key.matches(e) : same_ignoring_case(wanted, e.short_name());
    if (!short_match && !(!long_name.empty() && same_ignoring_case(wanted, long_name)))
      return false;
    *out = named_entry{slot, first_slot, long_name, e};
    return true;
  });
}

// The first listed entry of that name, as the scan in slot order finds it.
bool directory::find_by_index(const uint8_t name[dir_name_size], named_entry* out) {
  if (!indexed_) {
    for (size_t slot = 0; slot < slots_.size(); ++slot)
      if (indexable(slots_[slot]))
        by_short_name_.emplace(index_key(slots_[slot]), slot);
    indexed_ = true;
  }
  size_t found = first_end_;
  auto range =
      by_short_name_.equal_range(std::string(reinterpret_cast<const char*>(name), dir_name_size));
  for (auto it = range.first; it != range.second; ++it)
    if (it->second < found && listable(slots_[it->second]))
      found = it->second;
  if (found == first_end_)
    return false;
  *out = named_entry{found, found, std::string(), slots_[found]};
  return true;
}

uint32_t directory::parent_cluster() const {
  bool has_dot_dot = slots_.size() > 1 && slots_[1].is_dot() && slots_[1].bytes[1] == '.';
  return clusters_.empty() || !has_dot_dot ? 0 : slots_[1].first_cluster();
}

DWORD directory::set_parent_cluster(uint32_t cluster) {
  if (clusters_.empty() || slots_.size() < 2 || !slots_[1].is_dot())
    return ERROR_FILE_CORRUPT;
  directory_entry dot_dot = slots_[1];
  dot_dot.set_first_cluster(cluster);
  set_slot(1, dot_dot);
  return write_slots(1, 1);
}

DWORD directory::add(const directory_entry& entry, uint64_t* offset) {
  size_t slot = no_free_below_;
  while (slot < slots_.size() && slots_[slot].in_use())
    ++slot;
  no_free_below_ = slot;
  if (slot == slots_.size()) {
    // The root area has a fixed size; a subdirectory takes another cluster.
    if (clusters_.empty() || slots_.size() >= most_slots)
      return ERROR_DISK_FULL;
    uint32_t cluster = 0;
    DWORD error = fs_->new_zero_cluster(&cluster);
    if (error != ERROR_SUCCESS)
      return error;
    fs_->fat().set(clusters_.back(), cluster);
    error = fs_->store_fat();
    if (error != ERROR_SUCCESS)
      return error;
    clusters_.push_back(cluster);
    slots_.resize(slots_.size() + fs_->parameters().cluster_bytes / dir_entry_size);
    for (size_t added = slot; added < slots_.size(); ++added)
      enter_slot(added);
  }
  // Taking the end marker's slot moves the marker on, before the entry is
  // written: whatever lies behind the old marker must stay out of sight.
  if (slots_[slot].is_end() && slot + 1 < slots_.size() && !slots_[slot + 1].is_end()) {
    set_slot(slot + 1, directory_entry());
    DWORD error = write_slots(slot + 1, slot + 1);
    if (error != ERROR_SUCCESS)
      return error;
  }
  set_slot(slot, entry);
  *offset = slot_offset(slot);
  return write_slots(slot, slot);
}

DWORD directory::replace(const named_entry& named, const directory_entry& entry) {
  mark_long_name_free(named);
  set_slot(named.slot, entry);
  return write_slots(named.first_slot, named.slot);
}

DWORD directory::erase(const named_entry& named) {
  mark_long_name_free(named);
  directory_entry deleted = slots_[named.slot];
  deleted.bytes[0] = slot_deleted;
  set_slot(named.slot, deleted);
  return write_slots(named.first_slot, named.slot);
}

void directory::mark_long_name_free(const named_entry& named) {
  for (size_t slot = named.first_slot; slot < named.slot; ++slot) {
    directory_entry deleted = slots_[slot];
    deleted.bytes[0] = slot_deleted;
    set_slot(slot, deleted);
  }
}

void directory::set_slot(size_t slot, const directory_entry& entry) {
  leave_slot(slot);
  slots_[slot] = entry;
  enter_slot(slot);
}

void directory::leave_slot(size_t slot) {
  const directory_entry& e = slots_[slot];
  if (e.in_use() && e.is_long_name_part())
    --long_name_parts_;
  if (!indexed_ || !indexable(e))
    return;
  auto range = by_short_name_.equal_range(index_key(e));
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == slot) {
      by_short_name_.erase(it);
      return;
    }
}

void directory::enter_slot(size_t slot) {
  const directory_entry& e = slots_[slot];
  if (e.in_use() && e.is_long_name_part())
    ++long_name_parts_;
  if (indexed_ && indexable(e))
    by_short_name_.emplace(index_key(e), slot);
  if (e.is_end())
    first_end_ = std::min(first_end_, slot);
  else if (slot == first_end_)
    first_end_ = next_end_from(slot + 1);
  if (!e.in_use())
    no_free_below_ = std::min(no_free_below_, slot);
}

void directory::patch(uint64_t offset, const uint8_t* bytes, size_t length) {
  if (!loaded_)
    return;
  const boot_parameters& p = fs_->parameters();
  const uint64_t end = offset + length;
  auto take = [&](uint64_t area, uint64_t area_bytes, size_t first_byte) {
    uint64_t from = std::max(offset, area), to = std::min(end, area + area_bytes);
    if (from < to)
      patch_slots(first_byte + static_cast<size_t>(from - area), bytes + (from - offset),
                  static_cast<size_t>(to - from));
  };
  if (clusters_.empty()) {
    take(p.root_offset, slots_.size() * dir_entry_size, 0);
    return;
  }
  if (end <= p.data_offset)
    return;
  for (size_t i = 0; i < clusters_.size(); ++i)
    take(p.cluster_offset(clusters_[i]), p.cluster_bytes, i * p.cluster_bytes);
}

void directory::patch_slots(size_t first_byte, const uint8_t* bytes, size_t length) {
  const size_t end = first_byte + length;
  for (size_t slot = first_byte / dir_entry_size; slot * dir_entry_size < end; ++slot) {
    size_t from = std::max(first_byte, slot * dir_entry_size),
           to = std::min(end, slot * dir_entry_size + dir_entry_size);
    uint8_t* at = slots_[slot].bytes + (from - slot * dir_entry_size);
    const uint8_t* in = bytes + (from - first_byte);
    if (memcmp(at, in, to - from) == 0)
      continue;
    leave_slot(slot);
    memcpy(at, in, to - from);
    enter_slot(slot);
  }
}

// An entry and its long name in as few writes as the disk allows, one when
// they share a cluster, so that no stop in between leaves half a name.
DWORD directory::write_slots(size_t first, size_t last) {
  floppy_disk& disk = fs_->disk();
  while (first <= last) {
    size_t end = first + 1;
    while (end <= last && end - first < most_written_slots &&
           slot_offset(end) == slot_offset(end - 1) + dir_entry_size)
      ++end;
    size_t length = (end - first) * dir_entry_size;
    uint64_t offset = slot_offset(first);
    uint8_t old[most_written_slots * dir_entry_size];
    DWORD error = disk.read_metadata(offset, old, length);
    if (error == ERROR_SUCCESS)
      error = fs_->write_metadata(offset, slots_.data() + first, old, length);
    if (error != ERROR_SUCCESS)
      return error;
    first = end;
  }
  return ERROR_SUCCESS;
}

} // namespace platform::fat
