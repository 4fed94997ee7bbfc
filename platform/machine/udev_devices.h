// udev's objects with owners, and the block devices udev lists by a property.
#pragma once

#include "platform/host/system_libraries.h"

#include <functional>
#include <memory>

namespace platform {

struct udev_deleter {
  void operator()(udev* u) const { udev_library()->unref(u); }
  void operator()(udev_enumerate* e) const { udev_library()->enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_library()->device_unref(d); }
};
template <class T> using udev_ptr = std::unique_ptr<T, udev_deleter>;

// Calls `visit` with each block device whose udev `property` is `value`;
// nothing where udev cannot be loaded or listed.
void visit_udev_block_devices(const char* property, const char* value,
                              const std::function<void(const udev_calls&, udev_device*)>& visit);

} // namespace platform
