// One call's use of a floppy disk. The disk and its file system stay mounted
// between calls, but are used only while a cheap look at the host shows the
// very same disk unchanged: an image file with the same device, inode, size,
// modification and change time; a block device with the same medium number
// (the kernel's, changed with every diskette it sees inserted), or, where
// the kernel numbers none, the same boot sector and FAT. A diskette changed,
// replaced or removed is so seen at the next call. Every change is on the
// disk before the call returns, but for the writes a block device lets wait
// for the file's flush point.
#ifndef PLATFORM_FAT_DISK_CALL_H
#define PLATFORM_FAT_DISK_CALL_H

#include "platform/fat/file_system.h"
#include "platform/fat/floppy_disk.h"
#include "platform/win32/win32_types.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform::fat {

struct mounted_disk;

class disk_call {
public:
  disk_call() = default;
  ~disk_call() { end(); }
  disk_call(const disk_call&) = delete;
  disk_call& operator=(const disk_call&) = delete;

  // The disk at path, mounted, with the errors of floppy_disk::open and
  // file_system::mount. May be called again to look once more.
  DWORD begin(const std::string& path, bool write);

  floppy_disk& disk() { return *disk_; }
  // Keeps the disk open, and so its identity unique on the host.
  std::shared_ptr<floppy_disk> shared_disk() const { return disk_; }
  file_system& fs();

private:
  // Keeps what the call left behind for the next one, or forgets it when
  // the call failed part-way.
  void end();

  std::unique_lock<std::mutex> lock_;
  std::shared_ptr<mounted_disk> mounted_;
  std::shared_ptr<floppy_disk> disk_;
};

// Sends what waits for a flush point of disk: when its last file closes.
DWORD flush_waiting_writes(const std::shared_ptr<floppy_disk>& disk);

// Forgets what is known of the disk at path, after it was changed behind the
// file system's back (through the drive's raw sectors).
void forget_disk(const std::string& path);

// Sends what waits and closes every block device the process holds, before
// the user may change the medium: the next call opens the drive again and
// takes the number of the medium then in it, and reads its FAT afresh.
void close_block_devices();

} // namespace platform::fat

#endif
