#include "platform/core/handles.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

// Handles count up in steps of four like the system's and are never reused
// within a process, so a stale handle stays invalid.
struct handle_table {
  std::mutex lock;
  std::map<uintptr_t, std::unique_ptr<kernel_object>> objects;
  uintptr_t next = 4;
};

// Never destroyed: handles still open at exit, and the objects closing them
// during static destruction, find it whatever was made first.
handle_table& table() {
  static handle_table* instance = new handle_table;
  return *instance;
}

} // namespace

HANDLE insert_handle(std::unique_ptr<kernel_object> object) {
  handle_table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

kernel_object* find_handle(HANDLE handle) {
  handle_table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second.get();
}

bool remove_handle(HANDLE handle) {
  std::unique_ptr<kernel_object> object;
  {
    handle_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end())
      return false;
    object = std::move(it->second);
    t.objects.erase(it);
  }
  // Destroyed outside the lock: closing may delete files or open others.
  return true;
}

} // namespace platform
