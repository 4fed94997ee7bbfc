// One directory as read from the disk: the fixed root area or the clusters
// of a subdirectory, slot by slot, with its long names put together. A
// directory kept between calls follows every write to its sectors (patch),
// and finds names through an index of its 8.3 names while it has no long
// names, so that a lookup does not read the whole directory.
#ifndef PLATFORM_FAT_DIRECTORY_H
#define PLATFORM_FAT_DIRECTORY_H

#include "platform/fat/directory_entry.h"
#include "platform/win32/win32_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::fat {

class file_system;

// A file or directory as its directory lists it.
struct named_entry {
  size_t slot = 0;       // of the 8.3 entry
  size_t first_slot = 0; // of its long name, or slot when it has none
  std::string long_name; // empty when it has none
  directory_entry entry;

  // The long name, else the 8.3 name shown with its case bits.
  std::string display_name() const;
};

class directory {
public:
  directory() = default;
  directory(const directory&) = delete;
  directory& operator=(const directory&) = delete;

  // cluster 0 is the root directory.
  DWORD load(file_system& fs, uint32_t cluster);

  bool loaded() const { return loaded_; }
  uint32_t cluster() const { return cluster_; }
  const std::vector<uint32_t>& clusters() const { return clusters_; }
  uint64_t slot_offset(size_t slot) const;

  // Files and directories, without labels, "." and "..".
  std::vector<named_entry> entries() const;
  // The entry a path component names, by its 8.3 or long name, ignoring case.
  bool find(const std::string& component, named_entry* out);
  bool has_entries() const;

  // The cluster ".." names, 0 for the root and its children.
  uint32_t parent_cluster() const;
  // Points ".." at a new parent after the directory moved.
  DWORD set_parent_cluster(uint32_t cluster);

  // Writes a new entry into a free slot, growing a subdirectory by a
  // cluster when it is full. ERROR_DISK_FULL when there is no room.
  DWORD add(const directory_entry& entry, uint64_t* offset);
  // Rewrites the 8.3 entry and frees its long name, in one write.
  DWORD replace(const named_entry& named, const directory_entry& entry);
  // Frees the entry and its long name, in one write.
  DWORD erase(const named_entry& named);

  // Takes in bytes written to the disk at offset where they fall on this
  // directory.
  void patch(uint64_t offset, const uint8_t* bytes, size_t length);

private:
  template <class F> bool for_each_entry(F f) const;
  bool find_by_index(const uint8_t name[dir_name_size], named_entry* out);
  void mark_long_name_free(const named_entry& named);
  DWORD write_slots(size_t first, size_t last);
  void patch_slots(size_t first_byte, const uint8_t* bytes, size_t length);

  // Every change of a slot goes between these two, which keep the counts,
  // the index and the first end marker in step.
  void set_slot(size_t slot, const directory_entry& entry);
  void leave_slot(size_t slot);
  void enter_slot(size_t slot);
  void take_all_slots();
  size_t next_end_from(size_t slot) const;

  file_system* fs_ = nullptr;
  bool loaded_ = false;
  uint32_t cluster_ = 0;
  std::vector<uint32_t> clusters_; // empty for the root
  std::vector<directory_entry> slots_;

  size_t first_end_ = 0;       // the entries end at the first end marker
  size_t no_free_below_ = 0;   // where the search for a free slot starts
  size_t long_name_parts_ = 0; // in use, anywhere
  bool indexed_ = false;
  // Upper-case 8.3 name -> slot, for every slot in use that is no long-name part.
  std::unordered_multimap<std::string, size_t> by_short_name_;
};

} // namespace platform::fat

#endif
