#include "platform/system/sleep_inhibitor.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace platform {

sleep_inhibitor::sleep_inhibitor(const std::string& who, const std::string& why) {
  sd_bus* bus = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  int fd = -1;
  if (sd_bus_open_system(&bus) >= 0 &&
      sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                         "org.freedesktop.login1.Manager", "Inhibit", &failure, &reply, "ssss",
                         "sleep:idle", who.c_str(), why.c_str(), "block") >= 0 &&
      sd_bus_message_read(reply, "h", &fd) >= 0)
    // The reply owns its descriptor; the lock lives in a copy of ours.
    lock = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  sd_bus_error_free(&failure);
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(bus);
}

sleep_inhibitor::~sleep_inhibitor() {
  if (lock >= 0)
    close(lock);
}

} // namespace platform
