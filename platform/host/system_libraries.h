// The host's system bus (libsystemd's sd-bus) and device database
// (libudev), loaded on the first call that needs one of them: a build onto
// an image, a check or a window on a directory drive never maps them, nor
// the libraries they pull in.
#ifndef PLATFORM_HOST_SYSTEM_LIBRARIES_H
#define PLATFORM_HOST_SYSTEM_LIBRARIES_H

#include <cerrno>
#include <cstdint>

#include <libudev.h>
#include <systemd/sd-bus.h>

namespace platform {

struct sd_bus_calls {
  decltype(&::sd_bus_open_system) open_system;
  decltype(&::sd_bus_flush_close_unref) flush_close_unref;
  decltype(&::sd_bus_set_allow_interactive_authorization) set_allow_interactive_authorization;
  decltype(&::sd_bus_set_method_call_timeout) set_method_call_timeout;
  decltype(&::sd_bus_call_method) call_method;
  decltype(&::sd_bus_get_property_trivial) get_property_trivial;
  decltype(&::sd_bus_message_read) message_read;
  decltype(&::sd_bus_message_unref) message_unref;
  decltype(&::sd_bus_error_free) error_free;
  decltype(&::sd_bus_error_is_set) error_is_set;
  decltype(&::sd_bus_error_has_name) error_has_name;
};

// Null when libsystemd cannot be loaded: there is no bus to talk to.
const sd_bus_calls* sd_bus_library();

// What a bus call answers when there is no library to make it with.
constexpr int no_bus_library = -ELIBACC;

// A call that polkit may answer only after asking a person (UDisks2's open,
// logind's restart) waits this long, not sd-bus's 25 seconds: a password
// typed slowly is no refusal, and the daemon would carry the request out
// after the program had given up on it.
constexpr unsigned person_answer_minutes = 30;
constexpr uint64_t person_answer_timeout_usec = person_answer_minutes * 60ull * 1000000ull;

// Whether a call's error says that the person dismissed polkit's dialog,
// as UDisks2 and polkit name it.
bool dismissed_by_person(const sd_bus_calls& sd, const sd_bus_error* error);

struct udev_calls {
  decltype(&::udev_new) new_context;
  decltype(&::udev_unref) unref;
  decltype(&::udev_enumerate_new) enumerate_new;
  decltype(&::udev_enumerate_unref) enumerate_unref;
  decltype(&::udev_enumerate_add_match_subsystem) enumerate_add_match_subsystem;
  decltype(&::udev_enumerate_add_match_property) enumerate_add_match_property;
  decltype(&::udev_enumerate_scan_devices) enumerate_scan_devices;
  decltype(&::udev_enumerate_get_list_entry) enumerate_get_list_entry;
  decltype(&::udev_list_entry_get_next) list_entry_get_next;
  decltype(&::udev_list_entry_get_name) list_entry_get_name;
  decltype(&::udev_device_new_from_syspath) device_new_from_syspath;
  decltype(&::udev_device_new_from_devnum) device_new_from_devnum;
  decltype(&::udev_device_unref) device_unref;
  decltype(&::udev_device_get_devtype) device_get_devtype;
  decltype(&::udev_device_get_devnode) device_get_devnode;
  decltype(&::udev_device_get_property_value) device_get_property_value;
  decltype(&::udev_device_get_sysattr_value) device_get_sysattr_value;
};

// Null when libudev cannot be loaded: the host then has no floppy drives
// to tell of.
const udev_calls* udev_library();

} // namespace platform

#endif
