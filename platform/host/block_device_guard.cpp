#include "platform/host/block_device_guard.h"

#include "language/own_text.h"
#include "platform/host/host_calls.h"
#include "platform/win32/win32_errors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// The device's folder in sysfs; a partition's folder lies inside its disk's.
std::string sysfs_folder(dev_t device) {
  std::string link =
      "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  char resolved[PATH_MAX];
  return host_calls().realpath(link.c_str(), resolved) != nullptr ? resolved : "";
}

bool same_or_partition_of(dev_t mounted, dev_t disk, const std::string& disk_folder) {
  if (mounted == disk)
    return true;
  std::string folder = sysfs_folder(mounted);
  return !disk_folder.empty() && folder.size() > disk_folder.size() &&
         folder.compare(0, disk_folder.size() + 1, disk_folder + "/") == 0;
}

// A kernel file's whole text (read with plain calls: the program's core
// carries no C++ streams); empty when it cannot be read.
std::string text_of(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char chunk[4096];
  for (ssize_t got; fd >= 0 && (got = read(fd, chunk, sizeof chunk)) > 0;)
    text.append(chunk, got);
  if (fd >= 0)
    close(fd);
  return text;
}

// The line's fields, as the kernel separates them: by single blanks.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t at = 0; at <= line.size();) {
    size_t end = std::min(line.find(' ', at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// Where the device, or a partition of it, is mounted; empty when nowhere.
// mountinfo's third field is the device, its fifth the mount point.
std::string mount_point_of(dev_t disk) {
  const std::string mounts = text_of("/proc/self/mountinfo");
  std::string disk_folder = sysfs_folder(disk);
  for (size_t at = 0; at < mounts.size();) {
    size_t end = std::min(mounts.find('\n', at), mounts.size());
    std::vector<std::string> fields = fields_of(mounts.substr(at, end - at));
    at = end + 1;
    unsigned major_number = 0, minor_number = 0;
    if (fields.size() > 4 &&
        sscanf(fields[2].c_str(), "%u:%u", &major_number, &minor_number) == 2 &&
        same_or_partition_of(makedev(major_number, minor_number), disk, disk_folder))
      return fields[4];
  }
  return "";
}

// What sysfs says of the device: for users who may not open it.
std::string sysfs_entry(dev_t device, const std::string& name) {
  const std::string text = text_of(sysfs_folder(device) + "/" + name);
  return text.substr(0, text.find('\n'));
}

bool has_holders(dev_t device) {
  std::string folder = sysfs_folder(device);
  DIR* holders = folder.empty() ? nullptr : opendir((folder + "/holders").c_str());
  bool held = false;
  for (dirent* entry; holders != nullptr && !held && (entry = readdir(holders)) != nullptr;)
    held = entry->d_name[0] != '.';
  if (holders != nullptr)
    closedir(holders);
  return held;
}

// The kernel refuses an exclusive open of a device that a file system, a
// swap area or a volume manager holds; sysfs lists what holds it when the
// user may not open it.
bool held_by_system(const std::string& path, dev_t device) {
  int fd = host_calls().open(path.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC, 0);
  if (fd >= 0) {
    host_calls().close(fd);
    return false;
  }
  return errno == EBUSY || has_holders(device);
}

uint64_t medium_size(const std::string& path, dev_t device) {
  int fd = host_calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0)
    return std::strtoull(sysfs_entry(device, "size").c_str(), nullptr, 10) * 512;
  off_t end = host_calls().lseek(fd, 0, SEEK_END);
  host_calls().close(fd);
  return end > 0 ? static_cast<uint64_t>(end) : 0;
}

std::mutex sticks_lock;
std::set<dev_t> accepted_sticks;

bool accepted_stick(dev_t device) {
  std::lock_guard<std::mutex> hold(sticks_lock);
  return accepted_sticks.count(device) != 0;
}

} // namespace

void accept_usb_stick(const std::string& path) {
  struct stat st;
  if (host_calls().stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
    std::lock_guard<std::mutex> hold(sticks_lock);
    accepted_sticks.insert(st.st_rdev);
  }
}

bool block_device_in_use(const std::string& path, std::string* why) {
  struct stat st;
  if (host_calls().stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
    return false;
  std::string point = mount_point_of(st.st_rdev);
  if (!point.empty())
    *why = own_format("it is mounted at %s", point.c_str());
  else if (held_by_system(path, st.st_rdev))
    *why = own_text("it is in use by the system");
  else
    return false;
  return true;
}

DWORD block_device_writable(const std::string& path, std::string* why) {
  struct stat st;
  if (host_calls().stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
    return ERROR_SUCCESS;
  const bool stick = accepted_stick(st.st_rdev);
  if (block_device_in_use(path, why))
    return ERROR_WRITE_PROTECT;
  if (medium_size(path, st.st_rdev) <= (stick ? largest_stick_bytes : largest_diskette_bytes))
    return ERROR_SUCCESS;
  *why = stick ? own_text("its medium is larger than 256 GB, so it is no USB stick")
               : own_text("its medium is larger than 2.88 MB, so it is no diskette");
  return ERROR_WRITE_PROTECT;
}

DWORD block_device_writable_or_say_why(const std::string& path) {
  std::string why;
  DWORD error = block_device_writable(path, &why);
  if (error != ERROR_SUCCESS)
    say_why_not_written(path, why);
  return error;
}

void say_why_not_written(const std::string& path, const std::string& why) {
  static std::mutex told_lock;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> hold(told_lock);
  if (told.insert(path + "\n" + why).second)
    fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, path.c_str(),
            own_format("not written: %s", why.c_str()).c_str());
}

} // namespace platform
