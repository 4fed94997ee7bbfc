// Any bytes as registry.reg: when the file loads, the registry calls walk
// every key and value with roomy and tight buffers, then change the tree;
// the file they saved must load back to the very tree they left in memory.
#include "platform/host/host_calls.h"
#include "platform/registry/registry_store.h"
#include "platform/win32.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using platform::registry_key;
using platform::registry_tree;
using platform::registry_value;

namespace {

const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
constexpr int deepest = 4;
constexpr DWORD most_items = 64;

// The file is saved once per change; the fuzzer needs no durability.
int no_sync(int) {
  return 0;
}

// A machine of its own under the temporary directory, made on first use.
std::string prefix() {
  static std::string path = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/fuzz-registry-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
      abort();
    setenv("VOLMOBLD_PREFIX", pattern.c_str(), 1);
    platform::host_calls().fsync = no_sync;
    return pattern;
  }();
  return path;
}

// A new file every time, so the store sees another file and reads it.
void put_registry_file(const std::string& text) {
  std::string path = prefix() + "/registry.reg";
  std::string temporary = path + ".new";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (file == nullptr || fwrite(text.data(), 1, text.size(), file) != text.size() ||
      fclose(file) != 0 || rename(temporary.c_str(), path.c_str()) != 0)
    abort();
}

std::string file_text(const std::string& path) {
  std::string text;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr)
    abort();
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
    text.append(buffer, got);
  fclose(file);
  return text;
}

void read_values(HKEY key) {
  for (DWORD i = 0; i < most_items; ++i) {
    char name[300];
    DWORD name_size = sizeof name;
    DWORD type = 0;
    BYTE data[64];
    DWORD data_size = sizeof data;
    LONG error = RegEnumValueA(key, i, name, &name_size, nullptr, &type, data, &data_size);
    if (error == ERROR_NO_MORE_ITEMS)
      break;
    if (error != ERROR_SUCCESS)
      continue;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      continue;
    std::vector<BYTE> exact(size);
    RegQueryValueExA(key, name, nullptr, &type, exact.data(), &size);
    DWORD tight = size > 0 ? size - 1 : 0;
    RegQueryValueExA(key, name, nullptr, &type, exact.data(), &tight);
    WCHAR wide_name[300];
    DWORD wide_name_size = 300;
    BYTE wide_data[64];
    DWORD wide_data_size = sizeof wide_data;
    RegEnumValueW(key, i, wide_name, &wide_name_size, nullptr, &type, wide_data, &wide_data_size);
  }
}

void walk(HKEY key, int depth) {
  read_values(key);
  for (DWORD i = 0; i < most_items; ++i) {
    char name[300];
    DWORD name_size = sizeof name;
    LONG error = RegEnumKeyExA(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS)
      break;
    char small[2];
    DWORD small_size = sizeof small;
    RegEnumKeyExA(key, i, small, &small_size, nullptr, nullptr, nullptr, nullptr);
    WCHAR wide[300];
    DWORD wide_size = 300;
    RegEnumKeyExW(key, i, wide, &wide_size, nullptr, nullptr, nullptr, nullptr);
    HKEY sub;
    if (error != ERROR_SUCCESS || depth >= deepest ||
        RegOpenKeyExA(key, name, 0, KEY_ALL_ACCESS, &sub) != ERROR_SUCCESS)
      continue;
    walk(sub, depth + 1);
    RegCloseKey(sub);
  }
}

// Copies the first value of the key's first subkey under a new key, deletes
// it where it was, and deletes that subkey when it has none of its own.
void change(HKEY root) {
  HKEY made;
  DWORD disposition;
  if (RegCreateKeyExA(root, "Software\\Fuzzed\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &made, &disposition) != ERROR_SUCCESS)
    return;
  const DWORD number = 0x12345678;
  RegSetValueExA(made, "number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof number);
  RegSetValueExA(made, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("text"), 5);
  char name[300];
  DWORD name_size = sizeof name;
  HKEY first;
  if (RegEnumKeyExA(root, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr) ==
          ERROR_SUCCESS &&
      RegOpenKeyExA(root, name, 0, KEY_ALL_ACCESS, &first) == ERROR_SUCCESS) {
    char value_name[300];
    DWORD value_name_size = sizeof value_name;
    DWORD type = 0;
    BYTE data[4096];
    DWORD size = sizeof data;
    if (RegEnumValueA(first, 0, value_name, &value_name_size, nullptr, &type, data, &size) ==
        ERROR_SUCCESS) {
      RegSetValueExA(made, value_name, 0, type, data, size);
      RegDeleteValueA(first, value_name);
    }
    RegCloseKey(first);
    RegDeleteKeyA(root, name);
  }
  RegCloseKey(made);
}

bool same_key(const registry_key& a, const registry_key& b) {
  if (a.name != b.name || a.values.size() != b.values.size() ||
      a.subkeys.size() != b.subkeys.size())
    return false;
  for (size_t i = 0; i < a.values.size(); ++i) {
    const registry_value& x = a.values[i];
    const registry_value& y = b.values[i];
    if (x.name != y.name || x.type != y.type || x.data != y.data)
      return false;
  }
  for (size_t i = 0; i < a.subkeys.size(); ++i)
    if (!same_key(*a.subkeys[i], *b.subkeys[i]))
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  registry_tree loaded;
  platform::registry_text_error error;
  // A damaged file is only reported; the store's own report would flood the log.
  if (!platform::parse_registry_text(text, &loaded, &error))
    return 0;
  put_registry_file(text);
  for (HKEY root : roots)
    walk(root, 0);
  change(HKEY_LOCAL_MACHINE);
  change(HKEY_CURRENT_USER);

  registry_tree* in_memory = nullptr;
  if (platform::registry_for_reading(&in_memory) != ERROR_SUCCESS)
    abort();
  registry_tree saved;
  if (!platform::parse_registry_text(file_text(prefix() + "/registry.reg"), &saved, &error)) {
    fprintf(stderr, "the saved registry does not load: line %d: %s\n", error.line,
            error.message.c_str());
    abort();
  }
  for (int i = 0; i < 4; ++i)
    if (!same_key(in_memory->roots[i], saved.roots[i])) {
      fprintf(stderr, "the saved registry loads to another tree\n");
      abort();
    }
  return 0;
}
