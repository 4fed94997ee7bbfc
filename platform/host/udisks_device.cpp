#include "platform/host/udisks_device.h"

#include "platform/host/system_libraries.h"

#include "language/own_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const char udisks[] = "org.freedesktop.UDisks2";
const char block_interface[] = "org.freedesktop.UDisks2.Block";

struct bus_call {
  const sd_bus_calls* sd = sd_bus_library();
  sd_bus* bus = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error failure = SD_BUS_ERROR_NULL;
  ~bus_call() {
    if (sd == nullptr)
      return;
    sd->error_free(&failure);
    sd->message_unref(reply);
    sd->flush_close_unref(bus);
  }
  int open() { return sd ? sd->open_system(&bus) : no_bus_library; }
  void next() {
    sd->error_free(&failure);
    reply = sd->message_unref(reply);
  }
};

// UDisks2 names a block device after its kernel name, every byte that is
// no letter or digit written as _ and two hex digits.
std::string object_path_of(const std::string& kernel_name) {
  std::string path = "/org/freedesktop/UDisks2/block_devices/";
  for (unsigned char c : kernel_name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      path += static_cast<char>(c);
    } else {
      char escaped[4];
      snprintf(escaped, sizeof escaped, "_%02x", c);
      path += escaped;
    }
  }
  return path;
}

std::string said(const bus_call& call, int result) {
  if (call.sd->error_is_set(&call.failure) && call.failure.message != nullptr)
    return call.failure.message;
  return strerror(-result);
}

// Why the open failed, with a dismissed dialog and a person who never
// answered told apart from a refusal.
std::string open_refusal(const bus_call& call, int result) {
  if (result == -ETIMEDOUT)
    return own_format("UDisks2 did not open it: no answer within %u minutes",
                      person_answer_minutes);
  if (dismissed_by_person(*call.sd, &call.failure))
    return own_text("UDisks2 did not open it: the password dialog was cancelled");
  return own_format("UDisks2 did not open it: %s", said(call, result).c_str());
}

// OpenDevice where the daemon has it (2.10 and later); before, the one call
// that gives a descriptor for both reading and writing is OpenForBenchmark,
// whose O_DIRECT is taken off again, since the layer's buffers are not
// aligned for it.
int open_device(bus_call* call, const std::string& object, bool write, std::string* why) {
  const sd_bus_calls* sd = call->sd;
  sd->set_allow_interactive_authorization(call->bus, 1);
  sd->set_method_call_timeout(call->bus, person_answer_timeout_usec);
  int result = sd->call_method(call->bus, udisks, object.c_str(), block_interface, "OpenDevice",
                               &call->failure, &call->reply, "sa{sv}", write ? "rw" : "r", 0);
  if (result < 0 && sd->error_has_name(&call->failure, SD_BUS_ERROR_UNKNOWN_METHOD)) {
    call->next();
    result =
        sd->call_method(call->bus, udisks, object.c_str(), block_interface, "OpenForBenchmark",
                        &call->failure, &call->reply, "a{sv}", 1, "writable", "b", write ? 1 : 0);
  }
  int fd = -1;
  if (result < 0 || sd->message_read(call->reply, "h", &fd) < 0) {
    *why = open_refusal(*call, result);
    return -1;
  }
  int own = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (own >= 0)
    fcntl(own, F_SETFL, fcntl(own, F_GETFL) & ~O_DIRECT);
  return own;
}

} // namespace

int open_through_udisks(const std::string& path, bool write, std::string* why) {
  struct stat st;
  char resolved[PATH_MAX];
  if (stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode) ||
      realpath(path.c_str(), resolved) == nullptr) {
    *why = own_text("it is no block device");
    return -1;
  }
  const std::string name = resolved;
  const std::string object = object_path_of(name.substr(name.find_last_of('/') + 1));
  bus_call call;
  int result = call.open();
  if (result < 0) {
    *why = own_format("there is no system bus to ask UDisks2: %s", strerror(-result));
    return -1;
  }
  uint64_t number = 0;
  result = call.sd->get_property_trivial(call.bus, udisks, object.c_str(), block_interface,
                                         "DeviceNumber", &call.failure, 't', &number);
  if (result < 0) {
    *why = own_format("UDisks2 does not know it: %s", said(call, result).c_str());
    return -1;
  }
  if (number != static_cast<uint64_t>(st.st_rdev)) {
    *why = own_text("UDisks2 knows another device by its name");
    return -1;
  }
  call.next();
  int fd = open_device(&call, object, write, why);
  struct stat opened;
  if (fd >= 0 && (fstat(fd, &opened) != 0 || opened.st_rdev != st.st_rdev)) {
    close(fd);
    *why = own_text("UDisks2 opened another device");
    return -1;
  }
  return fd;
}

} // namespace platform
