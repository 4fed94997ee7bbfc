#include "platform/machine/host_floppies.h"

#include <libudev.h>

#include <algorithm>
#include <memory>

namespace platform {
namespace {

struct udev_deleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <class T> using udev_ptr = std::unique_ptr<T, udev_deleter>;

} // namespace

std::vector<std::string> host_floppy_devices() {
  std::vector<std::string> devices;
  udev_ptr<udev> context(udev_new());
  if (!context)
    return devices;
  udev_ptr<udev_enumerate> found(udev_enumerate_new(context.get()));
  if (!found || udev_enumerate_add_match_subsystem(found.get(), "block") < 0 ||
      udev_enumerate_add_match_property(found.get(), "ID_DRIVE_FLOPPY", "1") < 0 ||
      udev_enumerate_scan_devices(found.get()) < 0)
    return devices;
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(found.get())) {
    udev_ptr<udev_device> device(
        udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
    if (!device)
      continue;
    // The disk, not a partition someone made on a floppy.
    const char* type = udev_device_get_devtype(device.get());
    const char* node = udev_device_get_devnode(device.get());
    if (type != nullptr && std::string(type) == "disk" && node != nullptr)
      devices.push_back(node);
  }
  std::sort(devices.begin(), devices.end());
  return devices;
}

void assign_floppy_letters(const std::vector<std::string>& devices, machine_config* config) {
  size_t letter = 0;
  for (const std::string& device : devices) {
    while (letter < config->drives.size() && config->drives[letter].kind != drive_kind::none)
      ++letter;
    if (letter == config->drives.size())
      return;
    config->drives[letter] = {drive_kind::floppy, device};
  }
}

} // namespace platform
