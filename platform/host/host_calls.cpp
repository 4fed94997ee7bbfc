#include "platform/host/host_calls.h"

#include <cstdio>
#include <cstdlib>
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
    ::ftruncate,
    ::posix_fadvise,
    [](int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); },
    ::lseek,
    [](const char* path, struct stat* out) { return ::stat(path, out); },
    [](const char* path, struct stat* out) { return ::lstat(path, out); },
    [](int fd, struct stat* out) { return ::fstat(fd, out); },
    ::access,
    ::rename,
    ::link,
    ::unlink,
    ::mkdir,
    ::rmdir,
    ::opendir,
    ::readdir,
    ::closedir,
    ::readlink,
    ::realpath,
    ::getcwd,
};

host_call_table table_in_use = host_defaults;

} // namespace

host_call_table& host_calls() {
  return table_in_use;
}

const host_call_table& default_host_calls() {
  return host_defaults;
}

} // namespace platform
