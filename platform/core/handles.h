// The process's handle table: every HANDLE the file and device calls give
// out names one kernel object here.
#ifndef PLATFORM_CORE_HANDLES_H
#define PLATFORM_CORE_HANDLES_H

#include "platform/win32/win32_types.h"

#include <memory>

namespace platform {

class kernel_object {
public:
  virtual ~kernel_object() = default;
};

// Never INVALID_HANDLE_VALUE or null.
HANDLE insert_handle(std::unique_ptr<kernel_object> object);

// The object behind a handle, or null when the handle is not open.
kernel_object* find_handle(HANDLE handle);

template <class T> T* find_handle_as(HANDLE handle) {
  return dynamic_cast<T*>(find_handle(handle));
}

// Destroys the object; false when the handle is not open.
bool remove_handle(HANDLE handle);

} // namespace platform

#endif
