// Device objects that are not files of a drive.
#ifndef PLATFORM_DEVICES_DEVICES_H
#define PLATFORM_DEVICES_DEVICES_H

#include "platform/core/handles.h"

#include <memory>

namespace platform {

// A device that answers DeviceIoControl.
class io_control_device : public kernel_object {
public:
  virtual BOOL io_control(DWORD code, void* in, DWORD in_size, void* out, DWORD out_size,
                          DWORD* returned) = 0;
};

// "\\.\vwin32" of the 9x family; null with a Win32 error on the nt family.
std::unique_ptr<kernel_object> open_vwin32_device(DWORD* error);

} // namespace platform

#endif
