// The calls that act on files and directories by name.
#include "platform/core/last_error.h"
#include "platform/files/call_support.h"
#include "platform/files/entry_moves.h"
#include "platform/files/share_table.h"
#include "platform/win32/win32_files.h"

#include <vector>

using namespace platform;

namespace {

// Deleting and moving claim delete access while sharing everything, so they conflict only with
// handles that do not share delete.
const DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD copy_contents(volume_file& from, volume_file& to) {
  // Copies 64 KiB at a time at the same offset in both files until a read returns nothing.
  std::vector<char> buffer(64 * 1024);
  int64_t offset = 0;
  for (;;) {
    uint32_t got = 0;
    DWORD error = from.read_at(offset, buffer.data(), static_cast<uint32_t>(buffer.size()), &got);
    if (error != ERROR_SUCCESS || got == 0)
      return error;
    uint32_t put = 0;
    error = to.write_at(offset, buffer.data(), got, &put);
    if (error != ERROR_SUCCESS)
      return error;
    // A short write is taken as a full disk.
    if (put != got)
      return ERROR_DISK_FULL;
    offset += got;
  }
}

// A file moves to another drive as a copy; a failed copy leaves nothing behind.
DWORD copy_then_remove(const named_entry& from, const named_entry& to) {
  std::unique_ptr<volume_file> source;
  std::unique_ptr<volume_file> target;
  DWORD error =
      from.medium->open(from.location.path, false, open_disposition::open_existing, &source);
  if (error != ERROR_SUCCESS)
    return error;
  // create_new keeps an existing target intact; its ERROR_FILE_EXISTS is reported as
  // ERROR_ALREADY_EXISTS.
  error = to.medium->open(to.location.path, true, open_disposition::create_new, &target);
  if (error == ERROR_FILE_EXISTS)
    return ERROR_ALREADY_EXISTS;
  if (error != ERROR_SUCCESS)
    return error;
  error = copy_contents(*source, *target);
  if (error == ERROR_SUCCESS)
    error = target->flush();
  // Both files are closed before either is removed.
  source.reset();
  target.reset();
  if (error != ERROR_SUCCESS) {
    // Only the partial target is removed; the source stays.
    to.medium->remove(to.location.path);
    return error;
  }
  return from.medium->remove(from.location.path);
}

} // namespace

BOOL WINAPI DeleteFileA(LPCSTR name) {
  named_entry target;
  entry_info info;
  DWORD error = stat_name(name, &target, &info);
  // Directories are refused with ERROR_ACCESS_DENIED.
  if (error == ERROR_SUCCESS && (info.attributes & FILE_ATTRIBUTE_DIRECTORY))
    error = ERROR_ACCESS_DENIED;
  if (error == ERROR_SUCCESS)
    error = share_conflict(info.identity, access_delete, share_all);
  if (error == ERROR_SUCCESS)
    error = target.medium->remove(target.location.path);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

BOOL platform::move_entry(const named_entry& from, const named_entry& to, bool across_drives) {
  entry_info info;
  // An empty path is a drive's root, which cannot move.
  DWORD error = from.location.path.empty() ? ERROR_ACCESS_DENIED
                                           : from.medium->stat(from.location.path, &info);
  if (error == ERROR_SUCCESS)
    error = share_conflict(info.identity, access_delete, share_all);
  if (error != ERROR_SUCCESS)
    return fail(error);
  bool directory = (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Same drive: rename, then copy a file when the rename gives ERROR_NOT_SAME_DEVICE. Other drive:
  // a file is copied when across_drives is true; a directory, or a file with across_drives false,
  // fails with ERROR_NOT_SAME_DEVICE.
  bool same_drive = from.location.letter == to.location.letter;
  if (same_drive)
    error = from.medium->rename(from.location.path, to.location.path);
  // One drive may span host file systems; Windows moves a file between volumes by copying.
  if ((same_drive && error == ERROR_NOT_SAME_DEVICE && !directory) ||
      (!same_drive && across_drives && !directory))
    error = copy_then_remove(from, to);
  else if (!same_drive)
    error = ERROR_NOT_SAME_DEVICE;
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR new_name) {
  named_entry from;
  named_entry to;
  if (!mount_name(existing, &from) || !mount_name(new_name, &to))
    return FALSE;
  // MoveFileA always allows moving a file to another drive.
  return move_entry(from, to, true);
}

BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
  named_entry target;
  if (!mount_name(name, &target))
    return FALSE;
  entry_info info;
  DWORD error = target.medium->stat(target.location.path, &info);
  // An entry of any kind already there gives ERROR_ALREADY_EXISTS; stat errors other than not
  // found are passed back.
  if (error == ERROR_SUCCESS)
    error = ERROR_ALREADY_EXISTS;
  else if (error == ERROR_FILE_NOT_FOUND)
    error = target.medium->make_dir(target.location.path);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

BOOL WINAPI RemoveDirectoryA(LPCSTR name) {
  named_entry target;
  if (!mount_name(name, &target))
    return FALSE;
  // A drive's root is never removed.
  DWORD error = target.location.path.empty() ? ERROR_ACCESS_DENIED
                                             : target.medium->remove_dir(target.location.path);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

DWORD WINAPI GetFileAttributesA(LPCSTR name) {
  named_entry target;
  entry_info info;
  DWORD error = stat_name(name, &target, &info);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  return info.attributes;
}
