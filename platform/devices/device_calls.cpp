#include "platform/core/last_error.h"
#include "platform/devices/devices.h"
#include "platform/win32/win32_devices.h"

using namespace platform;

BOOL WINAPI DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                            DWORD out_size, LPDWORD returned, LPOVERLAPPED) {
  if (returned != nullptr)
    *returned = 0;
  io_control_device* object = find_handle_as<io_control_device>(device);
  if (object == nullptr)
    return fail(ERROR_INVALID_HANDLE);
  return object->io_control(code, in, in_size, out, out_size, returned);
}
