#include "platform/machine/udev_devices.h"

namespace platform {

void visit_udev_block_devices(const char* property, const char* value,
                              const std::function<void(const udev_calls&, udev_device*)>& visit) {
  const udev_calls* ud = udev_library();
  udev_ptr<udev> context(ud ? ud->new_context() : nullptr);
  if (!context)
    return;
  udev_ptr<udev_enumerate> found(ud->enumerate_new(context.get()));
  if (!found || ud->enumerate_add_match_subsystem(found.get(), "block") < 0 ||
      ud->enumerate_add_match_property(found.get(), property, value) < 0 ||
      ud->enumerate_scan_devices(found.get()) < 0)
    return;
  for (udev_list_entry* entry = ud->enumerate_get_list_entry(found.get()); entry != nullptr;
       entry = ud->list_entry_get_next(entry)) {
    udev_ptr<udev_device> device(
        ud->device_new_from_syspath(context.get(), ud->list_entry_get_name(entry)));
    if (device)
      visit(*ud, device.get());
  }
}

} // namespace platform
