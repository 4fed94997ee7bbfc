#include "host_faults.h"

#include "platform/host/host_calls.h"
#include "platform/win32/win32_errors.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <type_traits>
#include <unistd.h>

using platform::host_call_table;
using platform::host_calls;

namespace host_faults {
namespace {

enum class role { release, inspect, change, data_write };

struct injector_state {
  host_call_table saved{};
  fault kind = fault::count_only;
  int nth = 0;
  int counted = 0;
  std::string struck;
};

injector_state state;

bool applies(role r) {
  switch (state.kind) {
  case fault::count_only:
  case fault::fail_eio:
    return r != role::release;
  case fault::fail_enospc:
    return r == role::change || r == role::data_write;
  case fault::short_write:
  case fault::stop_process:
    return r == role::data_write;
  }
  return false;
}

// Whether this call is the one to strike; stops the process when that is the fault.
bool strikes(const char* name, role r) {
  if (!applies(r) || ++state.counted != state.nth || state.kind == fault::count_only)
    return false;
  if (state.kind == fault::stop_process)
    kill(getpid(), SIGKILL);
  state.struck = name;
  return true;
}

int fault_errno() {
  return state.kind == fault::fail_enospc ? ENOSPC : EIO;
}

template <class R> R refused() {
  errno = fault_errno();
  if constexpr (std::is_pointer_v<R>)
    return nullptr;
  else
    return static_cast<R>(-1);
}

// A slot that fails like its host call when struck.
#define COUNTED(slot, r)                                                                           \
  table.slot = [](auto... args) {                                                                  \
    using result = decltype(state.saved.slot(args...));                                            \
    if (strikes(#slot, r))                                                                         \
      return refused<result>();                                                                    \
    return state.saved.slot(args...);                                                              \
  }

// A data write that moves half its bytes when a short write is asked for.
#define WRITING(slot)                                                                              \
  table.slot = [](int fd, const void* buffer, size_t length, auto... at) -> ssize_t {              \
    if (strikes(#slot, role::data_write)) {                                                        \
      if (state.kind != fault::short_write)                                                        \
        return refused<ssize_t>();                                                                 \
      length = length > 1 ? length / 2 : length;                                                   \
    }                                                                                              \
    return state.saved.slot(fd, buffer, length, at...);                                            \
  }

} // namespace

injection::injection(fault kind, int nth) {
  state = injector_state();
  state.saved = host_calls();
  state.kind = kind;
  state.nth = nth;
  host_call_table& table = host_calls();
  COUNTED(open, role::inspect);
  COUNTED(close, role::release);
  COUNTED(read, role::inspect);
  WRITING(write);
  COUNTED(pread, role::inspect);
  WRITING(pwrite);
  COUNTED(fsync, role::change);
  COUNTED(fdatasync, role::change);
  COUNTED(syncfs, role::change);
  COUNTED(ftruncate, role::change);
  COUNTED(posix_fadvise, role::inspect);
  COUNTED(ioctl, role::inspect);
  COUNTED(lseek, role::inspect);
  COUNTED(stat, role::inspect);
  COUNTED(lstat, role::inspect);
  COUNTED(fstat, role::inspect);
  COUNTED(access, role::inspect);
  COUNTED(rename, role::change);
  COUNTED(renameat2, role::change);
  COUNTED(link, role::change);
  COUNTED(unlink, role::change);
  COUNTED(mkdir, role::change);
  COUNTED(mkdtemp, role::change);
  COUNTED(chmod, role::change);
  COUNTED(rmdir, role::change);
  COUNTED(opendir, role::inspect);
  COUNTED(readdir, role::inspect);
  COUNTED(closedir, role::release);
  COUNTED(readlink, role::inspect);
  COUNTED(realpath, role::inspect);
  COUNTED(getcwd, role::inspect);
}

injection::~injection() {
  host_calls() = state.saved;
}

int injection::counted() const {
  return state.counted;
}

const std::string& injection::struck() const {
  return state.struck;
}

unsigned expected_win32_error(const std::string& call, int error) {
  if (call == "pread" || call == "read")
    return ERROR_READ_FAULT;
  if (call == "pwrite" || call == "write" || call == "fsync" || call == "fdatasync" ||
      call == "syncfs")
    return ERROR_WRITE_FAULT;
  // The disk cannot even be looked at.
  return error == ENOSPC ? ERROR_DISK_FULL : ERROR_GEN_FAILURE;
}

} // namespace host_faults
