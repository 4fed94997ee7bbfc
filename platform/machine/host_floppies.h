// The host's floppy drives as its device manager (udev) reports them, USB
// floppy drives included, for "[drives] floppies = auto" in machine.ini.
#ifndef PLATFORM_MACHINE_HOST_FLOPPIES_H
#define PLATFORM_MACHINE_HOST_FLOPPIES_H

#include "platform/machine/machine.h"

#include <string>
#include <vector>

namespace platform {

// Device nodes of whole floppy disks, such as /dev/fd0 or /dev/sdb, in name
// order; none when udev cannot be asked.
std::vector<std::string> host_floppy_devices();

// The disk's maker and model as udev reports them; empty where udev knows
// neither.
std::string host_disk_maker_and_model(const std::string& device_node);

// The device's maker and model as udev reports them, then its node in
// brackets: "TEAC FD-05PUB (/dev/sdb)"; the node alone where udev knows neither.
std::string host_floppy_description(const std::string& device_node);

// Gives each device, in order, the first letter from A: that has no drive
// yet; devices beyond Z: get none.
void assign_floppy_letters(const std::vector<std::string>& devices, machine_config* config);

} // namespace platform

#endif
