// The registry calls, 8-bit and wide. Names travel as UTF-8 inside; string
// values are held as UTF-16 and converted for the 8-bit calls.
#include "platform/core/handles.h"
#include "platform/machine/code_page.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry_store.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_registry.h"

#include <cstring>

using namespace platform;

namespace {

class registry_handle : public kernel_object {
public:
  int root = 0;
  std::vector<std::string> path;
  REGSAM access = 0;
};

struct opened {
  registry_key* key = nullptr;
  int root = 0;
  std::vector<std::string> path;
  REGSAM access = 0;
};

int predefined_root(HKEY key) {
  uintptr_t value = reinterpret_cast<uintptr_t>(key);
  return value >= 0x80000000u && value <= 0x80000003u ? static_cast<int>(value - 0x80000000u) : -1;
}

registry_key* walk(registry_tree* tree, int root, const std::vector<std::string>& path) {
  registry_key* key = &tree->roots[root];
  for (size_t i = 0; key != nullptr && i < path.size(); ++i)
    key = key->subkey(path[i]);
  return key;
}

// The key behind a handle in the tree as it is now.
LONG resolve(HKEY handle, opened* out) {
  registry_tree* tree;
  LONG error = static_cast<LONG>(registry_for_reading(&tree));
  if (error != ERROR_SUCCESS)
    return error;
  int root = predefined_root(handle);
  if (root >= 0) {
    *out = {&tree->roots[root], root, {}, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  registry_handle* h = find_handle_as<registry_handle>(handle);
  if (h == nullptr)
    return ERROR_INVALID_HANDLE;
  *out = {walk(tree, h->root, h->path), h->root, h->path, h->access};
  return out->key != nullptr ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

HKEY new_handle(const opened& parent, const std::vector<std::string>& below, REGSAM access) {
  auto h = std::make_unique<registry_handle>();
  h->root = parent.root;
  h->path = parent.path;
  h->path.insert(h->path.end(), below.begin(), below.end());
  h->access = access;
  return insert_handle(std::move(h));
}

// What opening and creating a key share: the result cleared, the parent key
// found and the sub key's path split.
LONG start_key_call(HKEY key, const std::string& sub_key, PHKEY result, opened* parent,
                    std::vector<std::string>* parts) {
  if (result == nullptr)
    return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  *parts = key_path_parts(sub_key);
  return resolve(key, parent);
}

LONG open_key(HKEY key, const std::string& sub_key, REGSAM access, PHKEY result) {
  opened parent;
  std::vector<std::string> parts;
  LONG error = start_key_call(key, sub_key, result, &parent, &parts);
  if (error != ERROR_SUCCESS)
    return error;
  registry_key* found = parent.key;
  for (size_t i = 0; found != nullptr && i < parts.size(); ++i)
    found = found->subkey(parts[i]);
  if (found == nullptr)
    return ERROR_FILE_NOT_FOUND;
  *result = new_handle(parent, parts, access);
  return ERROR_SUCCESS;
}

LONG create_key(HKEY key, const std::string& sub_key, REGSAM access, PHKEY result,
                LPDWORD disposition) {
  opened parent;
  std::vector<std::string> parts;
  LONG error = start_key_call(key, sub_key, result, &parent, &parts);
  if (error != ERROR_SUCCESS)
    return error;
  registry_key* at = parent.key;
  bool created = false;
  for (const std::string& part : parts) {
    registry_key* next = at->subkey(part);
    if (next == nullptr) {
      if (!(parent.access & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
      next = at->add_subkey(part);
      created = true;
    }
    at = next;
  }
  if (created && (error = static_cast<LONG>(save_registry())) != ERROR_SUCCESS)
    return error;
  if (disposition != nullptr)
    *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = new_handle(parent, parts, access);
  return ERROR_SUCCESS;
}

// The bytes an 8-bit call sees of a value: string types in the code page.
std::vector<BYTE> narrow_data(const registry_value& value) {
  if (!is_string_type(value.type))
    return value.data;
  // An empty string value has no data at all, not even a null to copy from.
  std::u16string wide(value.data.size() / 2, u'\0');
  if (!wide.empty())
    memcpy(&wide[0], value.data.data(), wide.size() * 2);
  std::string text = code_page_from_utf8(utf8_from_wide(wide));
  return std::vector<BYTE>(text.begin(), text.end());
}

std::vector<BYTE> stored_data(DWORD type, const BYTE* data, DWORD size, bool wide) {
  std::vector<BYTE> bytes(data, data + (data != nullptr ? size : 0));
  if (wide || !is_string_type(type))
    return bytes;
  std::u16string text =
      wide_from_utf8(utf8_from_code_page(std::string(bytes.begin(), bytes.end())));
  const BYTE* raw = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(raw, raw + text.size() * 2);
}

LONG hand_out(const std::vector<BYTE>& bytes, BYTE* data, LPDWORD size) {
  if (size == nullptr)
    return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (data == nullptr)
    return ERROR_SUCCESS;
  if (room < bytes.size())
    return ERROR_MORE_DATA;
  if (!bytes.empty())
    memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

// The key of a handle that was opened with the access a call needs.
LONG resolve_for(HKEY key, REGSAM needed, opened* out) {
  LONG error = resolve(key, out);
  if (error == ERROR_SUCCESS && !(out->access & needed))
    error = ERROR_ACCESS_DENIED;
  return error;
}

LONG query_value(HKEY key, const std::string& name, LPDWORD type, BYTE* data, LPDWORD size,
                 bool wide) {
  opened k;
  LONG error = resolve_for(key, KEY_QUERY_VALUE, &k);
  if (error != ERROR_SUCCESS)
    return error;
  const registry_value* value = k.key->value(name);
  if (value == nullptr)
    return ERROR_FILE_NOT_FOUND;
  if (type != nullptr)
    *type = value->type;
  return hand_out(wide ? value->data : narrow_data(*value), data, size);
}

LONG set_value(HKEY key, const std::string& name, DWORD type, const BYTE* data, DWORD size,
               bool wide) {
  opened k;
  LONG error = resolve_for(key, KEY_SET_VALUE, &k);
  if (error != ERROR_SUCCESS)
    return error;
  if (data == nullptr && size != 0)
    return ERROR_INVALID_PARAMETER;
  k.key->set_value({name, type, stored_data(type, data, size, wide)});
  return static_cast<LONG>(save_registry());
}

// Hands a name out the way RegEnum*Ex do: the size in characters without
// the terminator, ERROR_MORE_DATA when it does not fit.
template <class C> LONG hand_out_name(const std::basic_string<C>& text, C* name, LPDWORD size) {
  if (name == nullptr || size == nullptr)
    return ERROR_INVALID_PARAMETER;
  if (text.size() >= *size)
    return ERROR_MORE_DATA;
  std::copy(text.begin(), text.end(), name);
  name[text.size()] = C(0);
  *size = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

LONG enum_key_name(HKEY key, DWORD index, std::string* out) {
  opened k;
  LONG error = resolve(key, &k);
  if (error != ERROR_SUCCESS)
    return error;
  if (index >= k.key->subkeys.size())
    return ERROR_NO_MORE_ITEMS;
  *out = k.key->subkeys[index]->name;
  return ERROR_SUCCESS;
}

LONG enum_value(HKEY key, DWORD index, registry_value* out) {
  opened k;
  LONG error = resolve_for(key, KEY_QUERY_VALUE, &k);
  if (error != ERROR_SUCCESS)
    return error;
  if (index >= k.key->values.size())
    return ERROR_NO_MORE_ITEMS;
  *out = k.key->values[index];
  return ERROR_SUCCESS;
}

// NT deletes only a key without subkeys; the 9x family deletes the whole tree.
LONG delete_key(HKEY key, const std::string& sub_key) {
  opened parent;
  LONG error = resolve(key, &parent);
  if (error != ERROR_SUCCESS)
    return error;
  std::vector<std::string> parts = key_path_parts(sub_key);
  if (parts.empty())
    return ERROR_ACCESS_DENIED;
  registry_key* holder = parent.key;
  for (size_t i = 0; holder != nullptr && i + 1 < parts.size(); ++i)
    holder = holder->subkey(parts[i]);
  registry_key* target = holder != nullptr ? holder->subkey(parts.back()) : nullptr;
  if (target == nullptr)
    return ERROR_FILE_NOT_FOUND;
  if (!target->subkeys.empty() && !machine::current().config().family_9x)
    return ERROR_ACCESS_DENIED;
  holder->remove_subkey(parts.back());
  return static_cast<LONG>(save_registry());
}

LONG delete_value(HKEY key, const std::string& name) {
  opened k;
  LONG error = resolve_for(key, KEY_SET_VALUE, &k);
  if (error != ERROR_SUCCESS)
    return error;
  if (!k.key->remove_value(name))
    return ERROR_FILE_NOT_FOUND;
  return static_cast<LONG>(save_registry());
}

std::string from_narrow(LPCSTR text) {
  return text == nullptr ? std::string() : utf8_from_code_page(text);
}

std::string from_wide(LPCWSTR text) {
  return utf8_from_wide(text);
}

} // namespace

LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM access, PHKEY result) {
  return open_key(key, from_narrow(sub_key), access, result);
}

LONG WINAPI RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM access, PHKEY result) {
  return open_key(key, from_wide(sub_key), access, result);
}

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, REGSAM access,
                            LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  return create_key(key, from_narrow(sub_key), access, result, disposition);
}

LONG WINAPI RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD, LPWSTR, DWORD, REGSAM access,
                            LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  return create_key(key, from_wide(sub_key), access, result, disposition);
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, BYTE* data,
                             LPDWORD size) {
  return query_value(key, from_narrow(name), type, data, size, false);
}

LONG WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, BYTE* data,
                             LPDWORD size) {
  return query_value(key, from_wide(name), type, data, size, true);
}

LONG WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return set_value(key, from_narrow(name), type, data, size, false);
}

LONG WINAPI RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data,
                           DWORD size) {
  return set_value(key, from_wide(name), type, data, size, true);
}

LONG WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD, LPSTR,
                          LPDWORD, FILETIME*) {
  std::string found;
  LONG error = enum_key_name(key, index, &found);
  return error != ERROR_SUCCESS ? error
                                : hand_out_name(code_page_from_utf8(found), name, name_size);
}

LONG WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD, LPWSTR,
                          LPDWORD, FILETIME*) {
  std::string found;
  LONG error = enum_key_name(key, index, &found);
  return error != ERROR_SUCCESS ? error : hand_out_name(wide_from_utf8(found), name, name_size);
}

LONG WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD,
                          LPDWORD type, BYTE* data, LPDWORD size) {
  registry_value value;
  LONG error = enum_value(key, index, &value);
  if (error == ERROR_SUCCESS)
    error = hand_out_name(code_page_from_utf8(value.name), name, name_size);
  if (error == ERROR_SUCCESS && type != nullptr)
    *type = value.type;
  return error == ERROR_SUCCESS ? hand_out(narrow_data(value), data, size) : error;
}

LONG WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD,
                          LPDWORD type, BYTE* data, LPDWORD size) {
  registry_value value;
  LONG error = enum_value(key, index, &value);
  if (error == ERROR_SUCCESS)
    error = hand_out_name(wide_from_utf8(value.name), name, name_size);
  if (error == ERROR_SUCCESS && type != nullptr)
    *type = value.type;
  return error == ERROR_SUCCESS ? hand_out(value.data, data, size) : error;
}

LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  return delete_key(key, from_narrow(sub_key));
}

LONG WINAPI RegDeleteKeyW(HKEY key, LPCWSTR sub_key) {
  return delete_key(key, from_wide(sub_key));
}

LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR name) {
  return delete_value(key, from_narrow(name));
}

LONG WINAPI RegDeleteValueW(HKEY key, LPCWSTR name) {
  return delete_value(key, from_wide(name));
}

LONG WINAPI RegCloseKey(HKEY key) {
  if (predefined_root(key) >= 0)
    return ERROR_SUCCESS;
  if (find_handle_as<registry_handle>(key) == nullptr)
    return ERROR_INVALID_HANDLE;
  remove_handle(key);
  return ERROR_SUCCESS;
}
