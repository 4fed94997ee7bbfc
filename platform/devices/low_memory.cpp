#include "platform/devices/low_memory.h"

#include "platform/win32/win32_devices.h"

#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr uint64_t four_gigabytes = uint64_t(1) << 32;

struct low_blocks {
  std::mutex lock;
  std::map<uintptr_t, size_t> sizes; // by start address
};

low_blocks& blocks() {
  static low_blocks instance;
  return instance;
}

void* map_low(size_t size) {
#ifdef MAP_32BIT
  void* at =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
#else
  // Without MAP_32BIT the wish for a low address is only a hint.
  void* at = mmap(reinterpret_cast<void*>(uintptr_t(1) << 30), size, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
#endif
  if (at == MAP_FAILED)
    return nullptr;
  if (reinterpret_cast<uintptr_t>(at) + size > four_gigabytes) {
    munmap(at, size);
    return nullptr;
  }
  return at;
}

} // namespace

void* AllocateLowMemory(DWORD size) {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t rounded = (size_t(size == 0 ? 1 : size) + page - 1) / page * page;
  void* at = map_low(rounded);
  if (at != nullptr) {
    std::lock_guard<std::mutex> guard(blocks().lock);
    blocks().sizes[reinterpret_cast<uintptr_t>(at)] = rounded;
  }
  return at;
}

void FreeLowMemory(void* block) {
  if (block == nullptr)
    return;
  size_t size = 0;
  {
    std::lock_guard<std::mutex> guard(blocks().lock);
    auto it = blocks().sizes.find(reinterpret_cast<uintptr_t>(block));
    if (it == blocks().sizes.end())
      return;
    size = it->second;
    blocks().sizes.erase(it);
  }
  munmap(block, size);
}

DWORD LowMemoryAddress(const void* at) {
  uintptr_t address = reinterpret_cast<uintptr_t>(at);
  return address < four_gigabytes ? static_cast<DWORD>(address) : 0;
}

void* resolve_low_memory(DWORD address, DWORD length) {
  std::lock_guard<std::mutex> guard(blocks().lock);
  auto it = blocks().sizes.upper_bound(address);
  if (address == 0 || it == blocks().sizes.begin())
    return nullptr;
  --it;
  uint64_t end = uint64_t(address) + length;
  if (end > it->first + it->second)
    return nullptr;
  return reinterpret_cast<void*>(uintptr_t(address));
}

} // namespace platform
