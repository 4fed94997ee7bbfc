#include "platform/machine/usb_sticks.h"

#include "language/own_text.h"
#include "platform/host/block_device_guard.h"
#include "platform/host/system_libraries.h"
#include "platform/machine/host_floppies.h"
#include "platform/machine/udev_devices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace platform {
namespace {

bool has_value(const udev_calls& ud, udev_device* device, const char* name, const char* value) {
  const char* found = ud.device_get_property_value(device, name);
  return found != nullptr && std::strcmp(found, value) == 0;
}

// What udev knows of the block device; false with why when it is no stick.
bool describe_stick(const udev_calls& ud, udev_device* device, usb_stick* out, std::string* why) {
  const char* type = ud.device_get_devtype(device);
  const char* node = ud.device_get_devnode(device);
  if (type == nullptr || node == nullptr || std::strcmp(type, "disk") != 0) {
    *why = own_text("it is no whole disk");
    return false;
  }
  // Floppy and CD drives are offered as what they are.
  if (!has_value(ud, device, "ID_BUS", "usb") || has_value(ud, device, "ID_DRIVE_FLOPPY", "1") ||
      has_value(ud, device, "ID_CDROM", "1")) {
    *why = own_text("it is no USB stick");
    return false;
  }
  const char* sectors = ud.device_get_sysattr_value(device, "size");
  out->node = node;
  out->bytes = sectors != nullptr ? std::strtoull(sectors, nullptr, 10) * 512 : 0;
  out->maker_and_model = host_disk_maker_and_model(node);
  if (out->bytes == 0) {
    *why = own_text("it holds no medium");
    return false;
  }
  if (out->bytes > largest_stick_bytes) {
    *why = own_text("its medium is larger than 256 GB, so it is no USB stick");
    return false;
  }
  return !block_device_in_use(node, why);
}

} // namespace

std::vector<usb_stick> host_usb_sticks() {
  std::vector<usb_stick> sticks;
  visit_udev_block_devices("ID_BUS", "usb", [&](const udev_calls& ud, udev_device* device) {
    usb_stick stick;
    std::string why;
    if (describe_stick(ud, device, &stick, &why))
      sticks.push_back(stick);
  });
  std::sort(sticks.begin(), sticks.end(),
            [](const usb_stick& a, const usb_stick& b) { return a.node < b.node; });
  return sticks;
}

bool find_usb_stick(const std::string& path, usb_stick* out, std::string* why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) {
    *why = own_text("is no block device");
    return false;
  }
  const udev_calls* ud = udev_library();
  udev_ptr<udev> context(ud ? ud->new_context() : nullptr);
  udev_ptr<udev_device> device(
      context ? ud->device_new_from_devnum(context.get(), 'b', st.st_rdev) : nullptr);
  if (!device) {
    *why = own_text("udev knows no such device");
    return false;
  }
  std::string reason;
  if (!describe_stick(*ud, device.get(), out, &reason)) {
    *why = own_format("not used: %s", reason.c_str());
    return false;
  }
  return true;
}

std::string usb_stick_description(const usb_stick& stick) {
  char size[32];
  const double megabytes = double(stick.bytes) / (1000 * 1000);
  if (megabytes >= 1000)
    std::snprintf(size, sizeof size, "%.1f GB", megabytes / 1000);
  else
    std::snprintf(size, sizeof size, "%.0f MB", megabytes);
  std::string name = stick.maker_and_model.empty() ? own_text("USB stick") : stick.maker_and_model;
  return name + ", " + size + " (" + stick.node + ")";
}

} // namespace platform
