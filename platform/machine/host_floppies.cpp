#include "platform/machine/host_floppies.h"

#include "platform/machine/udev_devices.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace platform {
namespace {

// udev's *_ENC properties keep the device's own blanks as \x20; the plain
// ones have them as underscores.
std::string decoded(const char* encoded) {
  std::string text;
  for (const char* c = encoded; *c != '\0'; ++c) {
    unsigned value;
    if (c[0] == '\\' && c[1] == 'x' && std::sscanf(c + 2, "%2x", &value) == 1 &&
        std::isxdigit(static_cast<unsigned char>(c[3]))) {
      text += static_cast<char>(value);
      c += 3;
    } else {
      text += *c;
    }
  }
  return text;
}

std::string property(const udev_calls& ud, udev_device* device, const char* name) {
  const std::string encoded_name = std::string(name) + "_ENC";
  const char* encoded = ud.device_get_property_value(device, encoded_name.c_str());
  std::string text;
  if (encoded != nullptr) {
    text = decoded(encoded);
  } else if (const char* plain = ud.device_get_property_value(device, name)) {
    text = plain;
    std::replace(text.begin(), text.end(), '_', ' ');
  }
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string host_disk_maker_and_model(const std::string& device_node) {
  std::string maker_and_model;
  struct stat st;
  const udev_calls* ud = udev_library();
  udev_ptr<udev> context(ud ? ud->new_context() : nullptr);
  if (context && stat(device_node.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
    udev_ptr<udev_device> device(ud->device_new_from_devnum(context.get(), 'b', st.st_rdev));
    if (device) {
      for (const char* name : {"ID_VENDOR", "ID_MODEL"}) {
        std::string part = property(*ud, device.get(), name);
        if (!part.empty())
          maker_and_model += (maker_and_model.empty() ? "" : " ") + part;
      }
    }
  }
  return maker_and_model;
}

std::string host_floppy_description(const std::string& device_node) {
  std::string maker_and_model = host_disk_maker_and_model(device_node);
  return maker_and_model.empty() ? device_node : maker_and_model + " (" + device_node + ")";
}

std::vector<std::string> host_floppy_devices() {
  std::vector<std::string> devices;
  visit_udev_block_devices("ID_DRIVE_FLOPPY", "1", [&](const udev_calls& ud, udev_device* device) {
    // The disk, not a partition someone made on a floppy.
    const char* type = ud.device_get_devtype(device);
    const char* node = ud.device_get_devnode(device);
    if (type != nullptr && std::string(type) == "disk" && node != nullptr)
      devices.push_back(node);
  });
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
