#include "platform/host/host_calls.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {
namespace {

// Plain wrappers where the host's declaration is variadic or overloaded.
constexpr host_call_table host_defaults = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::close,
    ::read,
    ::write,
    ::pread,
    ::pwrite,
    ::fsync,
    ::fdatasync,
    ::syncfs,
    ::ftruncate,
    ::posix_fadvise,
    [](int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); },
    [](int fd, int command, long argument) { return ::fcntl(fd, command, argument); },
    ::lseek,
    [](const char* path, struct stat* out) { return ::stat(path, out); },
    [](const char* path, struct stat* out) { return ::lstat(path, out); },
    [](int fd, struct stat* out) { return ::fstat(fd, out); },
    ::access,
    ::rename,
    ::renameat2,
    ::link,
    ::unlink,
    ::mkdir,
    ::mkdtemp,
    ::chmod,
    ::rmdir,
    ::opendir,
    ::readdir,
    ::closedir,
    ::readlink,
    ::realpath,
    ::getcwd,
};

host_call_table table_in_use = host_defaults;

// One slot of the table slowed: the call it stood for before, and its delay.
template <auto slot, typename = decltype(slot)> struct slowed_call;

template <auto slot, typename R, typename... A>
struct slowed_call<slot, R (*host_call_table::*)(A...)> {
  static inline R (*slowed)(A...) = nullptr;
  static inline std::chrono::microseconds delay{0};

  static R call(A... arguments) {
    std::this_thread::sleep_for(delay);
    return slowed(arguments...);
  }

  static void set(std::chrono::microseconds wanted) {
    R (*&in_use)(A...) = table_in_use.*slot;
    if (wanted.count() > 0 && in_use != &call)
      slowed = in_use;
    if (wanted.count() <= 0 && in_use == &call)
      in_use = slowed;
    else if (wanted.count() > 0)
      in_use = &call;
    delay = wanted;
  }
};

struct named_slot {
  const char* name;
  void (*slow)(std::chrono::microseconds delay);
};

constexpr named_slot named_slots[] = {
    {"open", slowed_call<&host_call_table::open>::set},
    {"close", slowed_call<&host_call_table::close>::set},
    {"read", slowed_call<&host_call_table::read>::set},
    {"write", slowed_call<&host_call_table::write>::set},
    {"pread", slowed_call<&host_call_table::pread>::set},
    {"pwrite", slowed_call<&host_call_table::pwrite>::set},
    {"fsync", slowed_call<&host_call_table::fsync>::set},
    {"fdatasync", slowed_call<&host_call_table::fdatasync>::set},
    {"syncfs", slowed_call<&host_call_table::syncfs>::set},
    {"ftruncate", slowed_call<&host_call_table::ftruncate>::set},
    {"posix_fadvise", slowed_call<&host_call_table::posix_fadvise>::set},
    {"ioctl", slowed_call<&host_call_table::ioctl>::set},
    {"fcntl", slowed_call<&host_call_table::fcntl>::set},
    {"lseek", slowed_call<&host_call_table::lseek>::set},
    {"stat", slowed_call<&host_call_table::stat>::set},
    {"lstat", slowed_call<&host_call_table::lstat>::set},
    {"fstat", slowed_call<&host_call_table::fstat>::set},
    {"access", slowed_call<&host_call_table::access>::set},
    {"rename", slowed_call<&host_call_table::rename>::set},
    {"renameat2", slowed_call<&host_call_table::renameat2>::set},
    {"link", slowed_call<&host_call_table::link>::set},
    {"unlink", slowed_call<&host_call_table::unlink>::set},
    {"mkdir", slowed_call<&host_call_table::mkdir>::set},
    {"mkdtemp", slowed_call<&host_call_table::mkdtemp>::set},
    {"chmod", slowed_call<&host_call_table::chmod>::set},
    {"rmdir", slowed_call<&host_call_table::rmdir>::set},
    {"opendir", slowed_call<&host_call_table::opendir>::set},
    {"readdir", slowed_call<&host_call_table::readdir>::set},
    {"closedir", slowed_call<&host_call_table::closedir>::set},
    {"readlink", slowed_call<&host_call_table::readlink>::set},
    {"realpath", slowed_call<&host_call_table::realpath>::set},
    {"getcwd", slowed_call<&host_call_table::getcwd>::set},
};

static_assert(sizeof named_slots / sizeof named_slots[0] ==
                  sizeof(host_call_table) / sizeof(host_defaults.open),
              "every slot of the table can be slowed");

} // namespace

host_call_table& host_calls() {
  return table_in_use;
}

const host_call_table& default_host_calls() {
  return host_defaults;
}

bool slow_host_call(const std::string& call, std::chrono::microseconds delay) {
  for (const named_slot& slot : named_slots)
    if (call == slot.name) {
      slot.slow(delay);
      return true;
    }
  return false;
}

} // namespace platform
