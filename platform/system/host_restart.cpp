#include "platform/system/host_restart.h"

#include "platform/core/last_error.h"
#include "platform/host/host_calls.h"
#include "platform/host/system_libraries.h"
#include "platform/win32/win32_restart.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>

namespace platform {

namespace {

std::string utc_now() {
  char text[32];
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string request_line(const machine& m, UINT flags) {
  char tail[32];
  std::snprintf(tail, sizeof tail, " 0x%08X\n", flags);
  return utc_now() + (m.config().family_9x ? " 9x" : " nt") + tail;
}

const char* logind_method(UINT flags) {
  if (flags & (EWX_SHUTDOWN | EWX_POWEROFF))
    return (flags & EWX_REBOOT) ? "Reboot" : "PowerOff";
  return (flags & EWX_REBOOT) ? "Reboot" : nullptr;
}

// A dismissed password dialog is the person's answer; a call that ran out
// of time had none.
DWORD error_of_bus(const sd_bus_calls& sd, int result, const sd_bus_error* failure) {
  if (dismissed_by_person(sd, failure))
    return ERROR_CANCELLED;
  if (result == -ETIMEDOUT)
    return ERROR_TIMEOUT;
  if (result == -EACCES || result == -EPERM)
    return ERROR_ACCESS_DENIED;
  return ERROR_NOT_READY;
}

} // namespace

// One write of the whole line with O_APPEND, so that requests of several
// processes never interleave.
bool record_restart(const machine& m, UINT flags, DWORD* error) {
  const std::string line = request_line(m, flags);
  const std::string path = m.prefix() + "/restart.log";
  const host_call_table& host = host_calls();
  int fd = host.open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = win32_error_from_errno(errno);
    return false;
  }
  ssize_t written = host.write(fd, line.data(), line.size());
  int write_errno = errno;
  bool closed = host.close(fd) == 0;
  if (written != static_cast<ssize_t>(line.size()) || !closed) {
    *error = written < 0 ? win32_error_from_errno(write_errno) : ERROR_WRITE_FAULT;
    return false;
  }
  return true;
}

// Ending the session (EWX_LOGOFF) is no restart and is not offered.
bool ask_host_to_restart(UINT flags, DWORD* error) {
  const char* method = logind_method(flags);
  if (method == nullptr) {
    *error = ERROR_NOT_SUPPORTED;
    return false;
  }
  const sd_bus_calls* sd = sd_bus_library();
  if (sd == nullptr) {
    *error = ERROR_NOT_READY;
    return false;
  }
  sd_bus* bus = nullptr;
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  int result = sd->open_system(&bus);
  if (result >= 0) {
    // Interactive: polkit may ask the person, who takes his time.
    sd->set_method_call_timeout(bus, person_answer_timeout_usec);
    result = sd->call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                             "org.freedesktop.login1.Manager", method, &failure, nullptr, "b", 1);
    sd->flush_close_unref(bus);
  }
  if (result < 0)
    *error = error_of_bus(*sd, result, &failure);
  sd->error_free(&failure);
  return result >= 0;
}

} // namespace platform
