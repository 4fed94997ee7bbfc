#include "platform/fat/disk_call.h"

#include "platform/win32/win32_errors.h"

#include <sys/stat.h>
#include <vector>

namespace platform::fat {

struct mounted_disk {
  std::string path;
  std::shared_ptr<floppy_disk> disk;
  file_system fs;
};

namespace {

// Calls on disks may come from any thread; one at a time.
std::mutex& disks_lock() {
  static std::mutex lock;
  return lock;
}

// The disks mounted by this process: a drive or two.
std::vector<std::shared_ptr<mounted_disk>>& mounted_disks() {
  static std::vector<std::shared_ptr<mounted_disk>> disks;
  return disks;
}

std::shared_ptr<mounted_disk> find_mounted(const std::string& path) {
  for (const std::shared_ptr<mounted_disk>& m : mounted_disks())
    if (m->path == path)
      return m;
  return nullptr;
}

// A block device's medium is the kernel's number for it, asked without
// touching the drive; where the kernel numbers none, the boot sector and
// FAT on the medium.
bool same_medium(mounted_disk& m) {
  if (!m.disk->is_block_device())
    return true;
  return m.disk->numbers_media() ? m.disk->same_medium() : m.fs.unchanged_on_disk();
}

void forget_mounted(const std::string& path) {
  std::vector<std::shared_ptr<mounted_disk>>& disks = mounted_disks();
  for (size_t i = 0; i < disks.size(); ++i)
    if (disks[i]->path == path) {
      // What waits belongs to this medium: written only if it is still there.
      disks[i]->disk->flush_pending();
      disks.erase(disks.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

// After a look at path that found a disk there.
DWORD mount_afresh(const std::string& path, bool write, std::shared_ptr<mounted_disk>* out) {
  auto m = std::make_shared<mounted_disk>();
  m->path = path;
  std::unique_ptr<floppy_disk> disk;
  DWORD error = floppy_disk::open_looked(path, write, &disk);
  if (error != ERROR_SUCCESS)
    return error;
  m->disk = std::move(disk);
  error = m->fs.mount(*m->disk);
  if (error != ERROR_SUCCESS)
    return error;
  mounted_disks().push_back(m);
  *out = m;
  return ERROR_SUCCESS;
}

} // namespace

DWORD disk_call::begin(const std::string& path, bool write) {
  end();
  lock_ = std::unique_lock<std::mutex>(disks_lock());
  struct stat now;
  DWORD error = floppy_disk::look(path, write, &now);
  std::shared_ptr<mounted_disk> m = find_mounted(path);
  bool usable = error == ERROR_SUCCESS && m && m->disk->still_holds(now, write) && same_medium(*m);
  if (!usable) {
    forget_mounted(path);
    m.reset();
    if (error == ERROR_SUCCESS)
      error = mount_afresh(path, write, &m);
  }
  if (error != ERROR_SUCCESS) {
    lock_.unlock();
    return error;
  }
  mounted_ = m;
  disk_ = m->disk;
  disk_->start_call();
  m->fs.start_call();
  return ERROR_SUCCESS;
}

file_system& disk_call::fs() {
  return mounted_->fs;
}

void disk_call::end() {
  if (mounted_) {
    // Every changing call flushes in finish; this only keeps the promise
    // that nothing stays queued once a call has returned, but for the
    // writes a call was allowed to leave waiting.
    DWORD flushed =
        disk_->defers_writes() || !disk_->wrote() ? ERROR_SUCCESS : disk_->flush_pending();
    bool keep = flushed == ERROR_SUCCESS && !disk_->failed() && !mounted_->fs.failed();
    if (keep && disk_->wrote())
      keep = disk_->note_own_writes() == ERROR_SUCCESS;
    if (!keep)
      forget_mounted(mounted_->path);
    mounted_.reset();
    disk_.reset();
  }
  if (lock_.owns_lock())
    lock_.unlock();
}

DWORD flush_waiting_writes(const std::shared_ptr<floppy_disk>& disk) {
  std::lock_guard<std::mutex> hold(disks_lock());
  return disk->flush_pending();
}

void forget_disk(const std::string& path) {
  std::lock_guard<std::mutex> hold(disks_lock());
  forget_mounted(path);
}

void close_block_devices() {
  std::lock_guard<std::mutex> hold(disks_lock());
  std::vector<std::string> devices;
  for (const std::shared_ptr<mounted_disk>& m : mounted_disks())
    if (m->disk->is_block_device())
      devices.push_back(m->path);
  for (const std::string& path : devices)
    forget_mounted(path);
}

} // namespace platform::fat
