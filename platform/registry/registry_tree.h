// The registry in memory: keys with names compared as Windows compares
// them, values whose string types (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ)
// are held as UTF-16 bytes, as NT holds them.
#ifndef PLATFORM_REGISTRY_REGISTRY_TREE_H
#define PLATFORM_REGISTRY_REGISTRY_TREE_H

#include "platform/win32/win32_types.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct registry_value {
  std::string name; // UTF-8; "" is the key's default value
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct registry_key {
  std::string name; // UTF-8
  std::vector<std::unique_ptr<registry_key>> subkeys;
  std::vector<registry_value> values;

  registry_key* subkey(const std::string& key_name) const;
  registry_key* add_subkey(const std::string& key_name);
  bool remove_subkey(const std::string& key_name);
  registry_value* value(const std::string& value_name);
  void set_value(registry_value value);
  bool remove_value(const std::string& value_name);
};

bool is_string_type(DWORD type);

// The four roots, in the order the file lists them.
struct registry_tree {
  registry_tree();
  registry_key roots[4];
};

// "HKEY_LOCAL_MACHINE" and its kin: the root index, or -1.
int root_index_named(const std::string& name);

// A key path split at '\', empty parts dropped.
std::vector<std::string> key_path_parts(const std::string& path);

// A damaged registry.reg: the line (0: the file as a whole) and what is wrong.
struct registry_text_error {
  int line = 0;
  std::string message;
};

// REGEDIT4 text in UTF-8 <-> the tree.
bool parse_registry_text(const std::string& text, registry_tree* out, registry_text_error* error);
std::string registry_text_of(const registry_tree& tree);

} // namespace platform

#endif
