#include "platform/system/sleep_inhibitor.h"

#include "platform/host/system_libraries.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

sleep_inhibitor::sleep_inhibitor(const std::string& who, const std::string& why) {
  const sd_bus_calls* sd = sd_bus_library();
  if (sd == nullptr)
    return;
  sd_bus* bus = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  int fd = -1;
  if (sd->open_system(&bus) >= 0 &&
      sd->call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                      "org.freedesktop.login1.Manager", "Inhibit", &failure, &reply, "ssss",
                      "sleep:idle", who.c_str(), why.c_str(), "block") >= 0 &&
      sd->message_read(reply, "h", &fd) >= 0)
    // The reply owns its descriptor; the lock lives in a copy of ours.
    lock = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  sd->error_free(&failure);
  sd->message_unref(reply);
  sd->flush_close_unref(bus);
}

sleep_inhibitor::~sleep_inhibitor() {
  if (lock >= 0)
    close(lock);
}

} // namespace platform
