// One directory as read from the disk: the fixed root area or the clusters
// of a subdirectory, slot by slot, with its long names put together.
#ifndef PLATFORM_FAT_DIRECTORY_H
#define PLATFORM_FAT_DIRECTORY_H

#include "platform/fat/directory_entry.h"
#include "platform/win32_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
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
  // cluster 0 is the root directory.
  DWORD load(file_system& fs, uint32_t cluster);

  uint32_t cluster() const { return cluster_; }
  uint64_t slot_offset(size_t slot) const;

  // Files and directories, without labels, "." and "..".
  std::vector<named_entry> entries() const;
  // The entry a path component names, by its 8.3 or long name, ignoring case.
  bool find(const std::string& component, named_entry* out) const;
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

private:
  template <class F> bool for_each_entry(F f) const;
  void mark_long_name_free(const named_entry& named);
  DWORD write_slots(size_t first, size_t last);

  file_system* fs_ = nullptr;
  uint32_t cluster_ = 0;
  std::vector<uint32_t> clusters_; // empty for the root
  std::vector<directory_entry> slots_;
};

} // namespace platform::fat

#endif
