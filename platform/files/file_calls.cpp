// The calls on file handles: opening by name, reading, writing, moving the
// position, closing.
#include "platform/core/ascii_text.h"
#include "platform/core/last_error.h"
#include "platform/devices/devices.h"
#include "platform/files/call_support.h"
#include "platform/files/open_file.h"
#include "platform/machine/machine.h"
#include "platform/win32/win32_files.h"

#include <cstring>

using namespace platform;

namespace {

HANDLE fail_open(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// "\\.\vwin32" and the volume devices "\\.\A:".
HANDLE open_device_name(const std::string& device, DWORD access) {
  DWORD error;
  // The name is compared without regard to case, so "VWIN32" opens the same object.
  if (same_ignoring_case(device, "vwin32")) {
    std::unique_ptr<kernel_object> object = open_vwin32_device(&error);
    return object ? insert_handle(std::move(object)) : fail_open(error);
  }
  // Only a letter and a colon are accepted: "A:" opens the volume, "A:\" fails with
  // ERROR_FILE_NOT_FOUND.
  if (device.size() != 2 || device[1] != ':')
    return fail_open(ERROR_FILE_NOT_FOUND);
  std::shared_ptr<volume> medium = machine::current().mount(device[0], &error);
  if (!medium)
    return fail_open(error);
  bool write = (access & GENERIC_WRITE) != 0;
  std::unique_ptr<volume_file> file;
  error = medium->open_device(write, &file);
  if (error != ERROR_SUCCESS)
    return fail_open(error);
  // The last error is cleared so that a caller reading it after success sees no stale value.
  SetLastError(ERROR_SUCCESS);
  // A device handle carries a default share_claim, which has no entry in the share table, so it
  // neither blocks nor is blocked by file handles.
  return insert_handle(std::make_unique<open_file>(
      medium, std::move(file), (access & GENERIC_READ) != 0, write, share_claim()));
}

// Maps the generic rights onto the share table's access bits; delete on close adds delete access,
// so every other handle must share delete. GENERIC_READ with FILE_FLAG_DELETE_ON_CLOSE gives
// access_read | access_delete, which is 5.
DWORD claimed_access(DWORD access, DWORD flags) {
  DWORD claimed = 0;
  if (access & GENERIC_READ)
    claimed |= access_read;
  if (access & GENERIC_WRITE)
    claimed |= access_write;
  if (flags & FILE_FLAG_DELETE_ON_CLOSE)
    claimed |= access_delete;
  return claimed;
}

// OPEN_EXISTING and every unknown value land on open_existing; CreateFileA rejects values outside
// CREATE_NEW to TRUNCATE_EXISTING before it gets here.
open_disposition disposition_of(DWORD disposition) {
  switch (disposition) {
  case CREATE_NEW:
    return open_disposition::create_new;
  case CREATE_ALWAYS:
    return open_disposition::create_always;
  case OPEN_ALWAYS:
    return open_disposition::open_always;
  case TRUNCATE_EXISTING:
    return open_disposition::truncate_existing;
  default:
    return open_disposition::open_existing;
  }
}

// Stands in for the identity of a file the volume cannot name.
std::string path_identity(const named_entry& target) {
  // The path is upper-cased in ASCII, so two spellings that differ only in letter case share one
  // claim key.
  return "path:" + ascii_upper(drive_path_text(target.location));
}

DWORD fail_seek(DWORD error) {
  SetLastError(error);
  return INVALID_SET_FILE_POINTER;
}

open_file* file_of(HANDLE handle) {
  return find_handle_as<open_file>(handle);
}

} // namespace

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES,
                          DWORD disposition, DWORD flags, HANDLE) {
  // Names under "\\.\" bypass the disposition checks and the share table and go to the device path
  // with the prefix removed.
  if (name != nullptr && strncmp(name, "\\\\.\\", 4) == 0)
    return open_device_name(name + 4, access);
  // TRUNCATE_EXISTING without write access is refused before anything is opened.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
      (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)))
    return fail_open(ERROR_INVALID_PARAMETER);
  named_entry target;
  if (!mount_name(name, &target))
    return INVALID_HANDLE_VALUE;
  const std::string& path = target.location.path;
  DWORD claimed = claimed_access(access, flags);
  bool existed = false;
  // Gets the entry already there or nullptr; records whether the file existed and checks the share
  // mode only against an existing file's claims, since a new file has none.
  auto admit = [&](const entry_info* existing) {
    existed = existing != nullptr;
    return existed ? share_conflict(existing->identity, claimed, share) : ERROR_SUCCESS;
  };
  bool write = (access & GENERIC_WRITE) != 0;
  std::unique_ptr<volume_file> file;
  std::string identity;
  DWORD error = target.medium->open_admitted(path, write, disposition_of(disposition), admit, &file,
                                             &identity);
  if (error != ERROR_SUCCESS)
    return fail_open(error);
  // The volume's identity is preferred; the path identity is used only when the volume gives an
  // empty one.
  share_claim claim(identity.empty() ? path_identity(target) : identity, claimed, share);
  if (flags & FILE_FLAG_DELETE_ON_CLOSE)
    claim.when_last_released([medium = target.medium, path] { medium->remove(path); });
  // ERROR_ALREADY_EXISTS comes with a valid handle, only for OPEN_ALWAYS and CREATE_ALWAYS over an
  // existing file.
  bool reports_existing = existed && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS);
  SetLastError(reports_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return insert_handle(std::make_unique<open_file>(
      target.medium, std::move(file), (access & GENERIC_READ) != 0, write, std::move(claim)));
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD length, LPDWORD read, LPOVERLAPPED) {
  if (read != nullptr)
    *read = 0;
  open_file* file = file_of(handle);
  if (file == nullptr)
    return fail(ERROR_INVALID_HANDLE);
  if (!file->can_read)
    return fail(ERROR_ACCESS_DENIED);
  uint32_t done = 0;
  // Reads at the handle's own position; the position advances by the bytes done even when an error
  // follows.
  DWORD error = file->file->read_at(file->position, buffer, length, &done);
  file->position += done;
  if (read != nullptr)
    *read = done;
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD length, LPDWORD written, LPOVERLAPPED) {
  if (written != nullptr)
    *written = 0;
  open_file* file = file_of(handle);
  if (file == nullptr)
    return fail(ERROR_INVALID_HANDLE);
  if (!file->can_write)
    return fail(ERROR_ACCESS_DENIED);
  uint32_t done = 0;
  DWORD error = file->file->write_at(file->position, buffer, length, &done);
  file->position += done;
  if (written != nullptr)
    *written = done;
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distance_high, DWORD method) {
  open_file* file = file_of(handle);
  if (file == nullptr)
    return fail_seek(ERROR_INVALID_HANDLE);
  // Without a high part the distance is signed 32-bit; with one, the halves join into 64 bits:
  // distance -1 (0xFFFFFFFF) with a high part of 0 moves by +4294967295, not -1.
  int64_t move = distance;
  if (distance_high != nullptr) {
    uint64_t high = static_cast<uint32_t>(*distance_high);
    move = static_cast<int64_t>(high << 32 | static_cast<uint32_t>(distance));
  }
  int64_t base;
  switch (method) {
  case FILE_BEGIN:
    base = 0;
    break;
  case FILE_CURRENT:
    base = file->position;
    break;
  case FILE_END: {
    // FILE_END reads the size at each call, so a file grown through another handle counts.
    DWORD error = file->file->size(&base);
    if (error != ERROR_SUCCESS)
      return fail_seek(error);
    break;
  }
  default:
    return fail_seek(ERROR_INVALID_PARAMETER);
  }
  int64_t target = base + move;
  if (target < 0)
    return fail_seek(ERROR_NEGATIVE_SEEK);
  // Without a high part the position must fit the 32 bits of the answer.
  if (distance_high == nullptr && target > 0xFFFFFFFE)
    return fail_seek(ERROR_INVALID_PARAMETER);
  // The position changes only after every check passed, so a failed seek leaves it where it was;
  // 0xFFFFFFFF is refused above because it equals INVALID_SET_FILE_POINTER.
  file->position = target;
  if (distance_high != nullptr)
    *distance_high = static_cast<LONG>(target >> 32);
  // Callers with a high part tell 0xFFFFFFFF from a failure by this.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target & 0xFFFFFFFF);
}

BOOL WINAPI SetEndOfFile(HANDLE handle) {
  open_file* file = file_of(handle);
  if (file == nullptr)
    return fail(ERROR_INVALID_HANDLE);
  if (!file->can_write)
    return fail(ERROR_ACCESS_DENIED);
  // The file is cut or extended to the handle's current position.
  DWORD error = file->file->set_size(file->position);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
  open_file* file = file_of(handle);
  if (file == nullptr)
    return fail(ERROR_INVALID_HANDLE);
  if (!file->can_write)
    return fail(ERROR_ACCESS_DENIED);
  DWORD error = file->file->flush();
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

BOOL WINAPI CloseHandle(HANDLE object) {
  // Any kind of handle is removed here; an open_file's members then close the file and release its
  // claim.
  return remove_handle(object) ? TRUE : fail(ERROR_INVALID_HANDLE);
}
