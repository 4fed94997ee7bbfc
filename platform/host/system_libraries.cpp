#include "platform/host/system_libraries.h"

#include <dlfcn.h>

#include <initializer_list>

namespace platform {
namespace {

class library_symbols {
public:
  explicit library_symbols(const char* name) : library(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
  // False, and stays false, from the first symbol the library lacks.
  template <class Call> library_symbols& bind(const char* symbol, Call* call) {
    *call = library ? reinterpret_cast<Call>(dlsym(library, symbol)) : nullptr;
    complete = complete && *call != nullptr;
    return *this;
  }
  bool all_bound() const { return library != nullptr && complete; }

private:
  void* library; // stays loaded for the life of the process
  bool complete = true;
};

} // namespace

const sd_bus_calls* sd_bus_library() {
  static sd_bus_calls calls;
  static const bool loaded = library_symbols("libsystemd.so.0")
                                 .bind("sd_bus_open_system", &calls.open_system)
                                 .bind("sd_bus_flush_close_unref", &calls.flush_close_unref)
                                 .bind("sd_bus_set_allow_interactive_authorization",
                                       &calls.set_allow_interactive_authorization)
                                 .bind("sd_bus_set_method_call_timeout",
                                       &calls.set_method_call_timeout)
                                 .bind("sd_bus_call_method", &calls.call_method)
                                 .bind("sd_bus_get_property_trivial", &calls.get_property_trivial)
                                 .bind("sd_bus_message_read", &calls.message_read)
                                 .bind("sd_bus_message_unref", &calls.message_unref)
                                 .bind("sd_bus_error_free", &calls.error_free)
                                 .bind("sd_bus_error_is_set", &calls.error_is_set)
                                 .bind("sd_bus_error_has_name", &calls.error_has_name)
                                 .all_bound();
  return loaded ? &calls : nullptr;
}

bool dismissed_by_person(const sd_bus_calls& sd, const sd_bus_error* error) {
  for (const char* name : {"org.freedesktop.UDisks2.Error.NotAuthorizedDismissed",
                           "org.freedesktop.PolicyKit1.Error.Cancelled"})
    if (sd.error_has_name(error, name))
      return true;
  return false;
}

const udev_calls* udev_library() {
  static udev_calls calls;
  static const bool loaded =
      library_symbols("libudev.so.1")
          .bind("udev_new", &calls.new_context)
          .bind("udev_unref", &calls.unref)
          .bind("udev_enumerate_new", &calls.enumerate_new)
          .bind("udev_enumerate_unref", &calls.enumerate_unref)
          .bind("udev_enumerate_add_match_subsystem", &calls.enumerate_add_match_subsystem)
          .bind("udev_enumerate_add_match_property", &calls.enumerate_add_match_property)
          .bind("udev_enumerate_scan_devices", &calls.enumerate_scan_devices)
          .bind("udev_enumerate_get_list_entry", &calls.enumerate_get_list_entry)
          .bind("udev_list_entry_get_next", &calls.list_entry_get_next)
          .bind("udev_list_entry_get_name", &calls.list_entry_get_name)
          .bind("udev_device_new_from_syspath", &calls.device_new_from_syspath)
          .bind("udev_device_new_from_devnum", &calls.device_new_from_devnum)
          .bind("udev_device_unref", &calls.device_unref)
          .bind("udev_device_get_devtype", &calls.device_get_devtype)
          .bind("udev_device_get_devnode", &calls.device_get_devnode)
          .bind("udev_device_get_property_value", &calls.device_get_property_value)
          .bind("udev_device_get_sysattr_value", &calls.device_get_sysattr_value)
          .all_bound();
  return loaded ? &calls : nullptr;
}

} // namespace platform
