#include "platform/registry/registry_tree.h"

#include "language/own_text.h"

#include "platform/core/ascii_text.h"
#include "platform/core/byte_order.h"
#include "platform/core/unicode_text.h"
#include "platform/win32/win32_registry.h"

#include <algorithm>
#include <cstdio>
#include <unicode/ustring.h>

namespace platform {
namespace {

const char* const root_names[4] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                   "HKEY_USERS"};
const char header[] = "REGEDIT4";

// The text's lines, each without its '\n', as getline would give them.
class text_lines {
public:
  explicit text_lines(const std::string& text) : text(text) {}
  bool next(std::string* line) {
    if (at >= text.size())
      return false;
    size_t end = std::min(text.find('\n', at), text.size());
    *line = text.substr(at, end - at);
    at = end + 1;
    return true;
  }

private:
  const std::string& text;
  size_t at = 0;
};

// ---- writing ----

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string hex_bytes(const std::vector<BYTE>& data) {
  std::string out;
  char byte[4];
  for (size_t i = 0; i < data.size(); ++i) {
    snprintf(byte, sizeof byte, "%02x", data[i]);
    out += (i == 0 ? "" : ",") + std::string(byte);
  }
  return out;
}

// The UTF-8 text of a REG_SZ that a quoted string gives back exactly:
// one terminator at the end, no other zero, no line break.
bool plain_string(const std::vector<BYTE>& data, std::string* out) {
  if (data.size() < 2 || data.size() % 2 != 0)
    return false;
  std::u16string wide(data.size() / 2, u'\0');
  std::copy(data.begin(), data.end(), reinterpret_cast<BYTE*>(&wide[0]));
  if (wide.back() != u'\0')
    return false;
  wide.pop_back();
  if (wide.find_first_of(u"\r\n", 0, 3) != std::u16string::npos)
    return false;
  *out = utf8_from_wide(wide);
  return wide_from_utf8(*out) == wide;
}

std::string value_line(const registry_value& value) {
  std::string line = value.name.empty() ? "@=" : quoted(value.name) + "=";
  std::string text;
  if (value.type == REG_SZ && plain_string(value.data, &text))
    return line + quoted(text);
  if (value.type == REG_DWORD && value.data.size() == 4) {
    char number[16];
    snprintf(number, sizeof number, "dword:%08x", le32(value.data.data()));
    return line + number;
  }
  if (value.type == REG_BINARY)
    return line + "hex:" + hex_bytes(value.data);
  char type[24];
  snprintf(type, sizeof type, "hex(%x):", value.type);
  return line + type + hex_bytes(value.data);
}

void write_key(const registry_key& key, const std::string& path, bool always, std::string* out) {
  if (always || !key.values.empty()) {
    *out += "[" + path + "]\n";
    for (const registry_value& value : key.values)
      *out += value_line(value) + "\n";
    *out += "\n";
  }
  for (const auto& sub : key.subkeys)
    write_key(*sub, path + "\\" + sub->name, true, out);
}

// ---- reading ----

struct reader {
  registry_tree* tree;
  registry_text_error* error;
  registry_key* key = nullptr;
  int number = 0;

  bool fail(const std::string& message) {
    *error = {number, message};
    return false;
  }

  bool section(const std::string& line) {
    if (line.back() != ']')
      return fail(own_text("a key line must end with ']'"));
    std::vector<std::string> parts = key_path_parts(line.substr(1, line.size() - 2));
    if (parts.empty() || root_index_named(parts[0]) < 0)
      return fail(own_text("a key must start with HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, "
                           "HKEY_LOCAL_MACHINE or HKEY_USERS"));
    key = &tree->roots[root_index_named(parts[0])];
    for (size_t i = 1; i < parts.size(); ++i) {
      registry_key* sub = key->subkey(parts[i]);
      key = sub != nullptr ? sub : key->add_subkey(parts[i]);
    }
    return true;
  }

  // A quoted string starting at text[at]; at ends behind the closing quote.
  bool quoted_text(const std::string& text, size_t* at, std::string* out) {
    if (*at >= text.size() || text[*at] != '"')
      return fail(own_text("a quoted name or string is expected"));
    out->clear();
    for (size_t i = *at + 1; i < text.size(); ++i) {
      if (text[i] == '"') {
        *at = i + 1;
        return true;
      }
      if (text[i] == '\\' && i + 1 < text.size())
        ++i;
      *out += text[i];
    }
    return fail(own_text("a quoted text has no closing quote"));
  }

  bool hex_list(const std::string& text, std::vector<BYTE>* out) {
    std::string digits;
    for (char c : text)
      if (c != ' ' && c != '\t')
        digits += c;
    for (size_t i = 0; i < digits.size(); i += 3) {
      if (i + 2 > digits.size() || !isxdigit(static_cast<unsigned char>(digits[i])) ||
          !isxdigit(static_cast<unsigned char>(digits[i + 1])) ||
          (i + 2 < digits.size() && digits[i + 2] != ','))
        return fail(own_text("hex data must be two-digit bytes separated by commas"));
      out->push_back(static_cast<BYTE>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return true;
  }

  bool string_data(const std::string& text, registry_value* value) {
    std::u16string wide(text.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(reinterpret_cast<UChar*>(&wide[0]), static_cast<int32_t>(wide.size()), &length,
                  text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
      return fail(own_text("a string is no valid UTF-8"));
    wide.resize(static_cast<size_t>(length) + 1);
    value->type = REG_SZ;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(wide.data());
    value->data.assign(bytes, bytes + wide.size() * 2);
    return true;
  }

  bool data(const std::string& text, registry_value* value) {
    if (!text.empty() && text[0] == '"') {
      size_t at = 0;
      std::string content;
      if (!quoted_text(text, &at, &content))
        return false;
      if (at != text.size())
        return fail(own_text("text follows a string value"));
      return string_data(content, value);
    }
    if (text.compare(0, 6, "dword:") == 0) {
      std::string digits = text.substr(6);
      if (digits.empty() || digits.size() > 8 ||
          digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fail(own_text("a dword needs one to eight hex digits"));
      unsigned long number = std::stoul(digits, nullptr, 16);
      value->type = REG_DWORD;
      value->data.assign(4, 0);
      put32(value->data.data(), static_cast<uint32_t>(number));
      return true;
    }
    if (text.compare(0, 4, "hex:") == 0) {
      value->type = REG_BINARY;
      return hex_list(text.substr(4), &value->data);
    }
    size_t close = text.find("):");
    if (text.compare(0, 4, "hex(") == 0 && close != std::string::npos && close > 4 &&
        close - 4 <= 8 &&
        text.substr(4, close - 4).find_first_not_of("0123456789abcdefABCDEF") ==
            std::string::npos) {
      value->type = static_cast<DWORD>(std::stoul(text.substr(4, close - 4), nullptr, 16));
      return hex_list(text.substr(close + 2), &value->data);
    }
    return fail(own_text("a value must be a \"string\", dword:, hex: or hex(type):"));
  }

  bool value_line(const std::string& line) {
    if (key == nullptr)
      return fail(own_text("a value stands before the first key"));
    registry_value value;
    size_t at = 1;
    if (line[0] == '"') {
      at = 0;
      if (!quoted_text(line, &at, &value.name))
        return false;
    }
    if (at >= line.size() || line[at] != '=')
      return fail(own_text("'=' is expected after the value name"));
    if (!data(trimmed(line.substr(at + 1)), &value))
      return false;
    key->set_value(std::move(value));
    return true;
  }
};

} // namespace

bool is_string_type(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

registry_key* registry_key::subkey(const std::string& key_name) const {
  auto found = std::find_if(subkeys.begin(), subkeys.end(),
                            [&](const auto& sub) { return same_name(sub->name, key_name); });
  return found == subkeys.end() ? nullptr : found->get();
}

registry_key* registry_key::add_subkey(const std::string& key_name) {
  subkeys.push_back(std::make_unique<registry_key>());
  subkeys.back()->name = key_name;
  return subkeys.back().get();
}

bool registry_key::remove_subkey(const std::string& key_name) {
  auto found = std::find_if(subkeys.begin(), subkeys.end(),
                            [&](const auto& sub) { return same_name(sub->name, key_name); });
  if (found == subkeys.end())
    return false;
  subkeys.erase(found);
  return true;
}

registry_value* registry_key::value(const std::string& value_name) {
  auto found = std::find_if(values.begin(), values.end(),
                            [&](const auto& v) { return same_name(v.name, value_name); });
  return found == values.end() ? nullptr : &*found;
}

void registry_key::set_value(registry_value new_value) {
  registry_value* existing = value(new_value.name);
  if (existing != nullptr) {
    existing->type = new_value.type;
    existing->data = std::move(new_value.data);
  } else {
    values.push_back(std::move(new_value));
  }
}

bool registry_key::remove_value(const std::string& value_name) {
  auto found = std::find_if(values.begin(), values.end(),
                            [&](const auto& v) { return same_name(v.name, value_name); });
  if (found == values.end())
    return false;
  values.erase(found);
  return true;
}

registry_tree::registry_tree() {
  for (int i = 0; i < 4; ++i)
    roots[i].name = root_names[i];
}

int root_index_named(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (same_ignoring_case(name, root_names[i]))
      return i;
  return -1;
}

std::vector<std::string> key_path_parts(const std::string& path) {
  std::vector<std::string> parts;
  for (size_t at = 0; at < path.size();) {
    size_t end = std::min(path.find('\\', at), path.size());
    if (end > at)
      parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

bool parse_registry_text(const std::string& text, registry_tree* out, registry_text_error* error) {
  registry_tree tree;
  reader r{&tree, error};
  text_lines in(text);
  std::string raw;
  bool header_seen = false;
  int next_number = 0;
  while (in.next(&raw)) {
    r.number = ++next_number;
    std::string line = trimmed(raw);
    // A hex list may go on over lines ending in '\'.
    while (!line.empty() && line.back() == '\\' && line.find('=') != std::string::npos &&
           line.find("=\"") == std::string::npos && in.next(&raw)) {
      ++next_number;
      line = line.substr(0, line.size() - 1) + trimmed(raw);
    }
    if (line.empty() || line[0] == ';')
      continue;
    bool ok;
    if (!header_seen)
      ok = (header_seen = line == header) || r.fail(own_text("the file must start with REGEDIT4"));
    else if (line[0] == '[')
      ok = r.section(line);
    else if (line[0] == '"' || line[0] == '@')
      ok = r.value_line(line);
    else
      ok = r.fail(own_text("neither a [key] nor a \"value\"=data line"));
    if (!ok)
      return false;
  }
  if (!header_seen) {
    *error = {0, "the file is empty; a registry file starts with REGEDIT4"};
    return false;
  }
  *out = std::move(tree);
  return true;
}

std::string registry_text_of(const registry_tree& tree) {
  std::string out = std::string(header) + "\n\n";
  for (const registry_key& root : tree.roots)
    write_key(root, root.name, false, &out);
  return out;
}

} // namespace platform
