#include "platform/fat/directory_entry.h"

#include "platform/core/ascii_text.h"
#include "platform/core/byte_order.h"
#include "platform/fat/oem_text.h"

#include <cstring>

namespace platform::fat {
namespace {

bool short_name_char(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
    return true;
  return c != 0 && strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Fills a blank-padded field; case bit when the part is all lower case.
bool fill_part(const std::string& part, uint8_t* field, size_t width, uint8_t lower_bit,
               uint8_t* case_bits) {
  if (part.size() > width)
    return false;
  bool lower = false, upper = false;
  for (size_t i = 0; i < part.size(); ++i) {
    char c = part[i];
    if (!short_name_char(c))
      return false;
    lower |= c >= 'a' && c <= 'z';
    upper |= c >= 'A' && c <= 'Z';
    field[i] = static_cast<uint8_t>(ascii_upper(c));
  }
  if (lower && !upper)
    *case_bits |= lower_bit;
  return true;
}

std::string field_text(const uint8_t* field, size_t width, bool lower) {
  size_t length = width;
  while (length > 0 && field[length - 1] == ' ')
    --length;
  std::string text(reinterpret_cast<const char*>(field), length);
  return lower ? ascii_lower(text) : text;
}

uint16_t dos_date(const struct tm& t) {
  int year = t.tm_year + 1900 < 1980 ? 0 : t.tm_year + 1900 - 1980;
  if (year > 127)
    year = 127;
  return static_cast<uint16_t>((year << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

uint16_t dos_time(const struct tm& t) {
  return static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

struct tm local(time_t when) {
  struct tm t;
  localtime_r(&when, &t);
  if (t.tm_year + 1900 < 1980) {
    memset(&t, 0, sizeof t);
    t.tm_year = 80;
    t.tm_mday = 1;
  }
  return t;
}

} // namespace

uint32_t directory_entry::first_cluster() const {
  return le16(bytes + dir_first_cluster);
}

void directory_entry::set_first_cluster(uint32_t cluster) {
  put16(bytes + dir_first_cluster, static_cast<uint16_t>(cluster));
}

uint32_t directory_entry::size() const {
  return le32(bytes + dir_file_size);
}

void directory_entry::set_size(uint32_t size) {
  put32(bytes + dir_file_size, size);
}

std::string directory_entry::short_name(bool lower_case) const {
  uint8_t base[dir_base_size];
  memcpy(base, bytes + dir_name, dir_base_size);
  if (base[0] == slot_escaped_e5)
    base[0] = slot_deleted;
  const uint8_t case_bits = bytes[dir_case_bits];
  std::string name = field_text(base, dir_base_size, lower_case && (case_bits & case_lower_base));
  std::string extension = field_text(bytes + dir_extension, dir_extension_size,
                                     lower_case && (case_bits & case_lower_extension));
  return utf8_from_oem(extension.empty() ? name : name + "." + extension);
}

bool directory_entry::same_name(const directory_entry& other) const {
  return memcmp(bytes + dir_name, other.bytes + dir_name, dir_name_size) == 0;
}

void directory_entry::set_name(const uint8_t name[dir_name_size], uint8_t case_bits) {
  memcpy(bytes + dir_name, name, dir_name_size);
  bytes[dir_case_bits] = case_bits;
}

time_t directory_entry::modified() const {
  uint32_t date = le16(bytes + dir_modified_date), time = le16(bytes + dir_modified_time);
  if (date == 0)
    return 0;
  struct tm t = {};
  t.tm_year = static_cast<int>((date >> 9) + 80);
  t.tm_mon = static_cast<int>(((date >> 5) & 15) - 1);
  t.tm_mday = static_cast<int>(date & 31);
  t.tm_hour = static_cast<int>(time >> 11);
  t.tm_min = static_cast<int>((time >> 5) & 63);
  t.tm_sec = static_cast<int>((time & 31) * 2);
  t.tm_isdst = -1;
  return mktime(&t);
}

void directory_entry::stamp_created(time_t now) {
  struct tm t = local(now);
  bytes[dir_created_hundredths] = static_cast<uint8_t>((t.tm_sec & 1) * 100);
  put16(bytes + dir_created_time, dos_time(t));
  put16(bytes + dir_created_date, dos_date(t));
  stamp_modified(now);
}

void directory_entry::stamp_modified(time_t now) {
  struct tm t = local(now);
  put16(bytes + dir_accessed_date, dos_date(t));
  put16(bytes + dir_modified_time, dos_time(t));
  put16(bytes + dir_modified_date, dos_date(t));
}

uint8_t directory_entry::name_checksum() const {
  uint8_t sum = 0;
  for (size_t i = 0; i < dir_name_size; ++i)
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + bytes[dir_name + i]);
  return sum;
}

std::string without_trailing_dots(const std::string& component) {
  size_t end = component.find_last_not_of(". ");
  return end == std::string::npos ? std::string() : component.substr(0, end + 1);
}

bool make_short_name(const std::string& component, uint8_t name[dir_name_size],
                     uint8_t* case_bits) {
  std::string text = without_trailing_dots(component);
  memset(name, ' ', dir_name_size);
  *case_bits = 0;
  size_t dot = text.find('.');
  if (text.empty() || dot == 0 ||
      (dot != std::string::npos && text.find('.', dot + 1) != std::string::npos))
    return false;
  std::string base = text.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  return fill_part(base, name, dir_base_size, case_lower_base, case_bits) &&
         fill_part(extension, name + dir_base_size, dir_extension_size, case_lower_extension,
                   case_bits);
}

bool append_long_name_part(const directory_entry& part, std::u16string* name) {
  for (size_t offset : ldir_unit_offsets) {
    char16_t c = static_cast<char16_t>(le16(part.bytes + offset));
    if (c == 0)
      return false;
    name->push_back(c);
  }
  return true;
}

bool valid_long_name(const std::u16string& name) {
  if (name.empty() || name.size() > 255)
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c < 0x20 || (c < 0x80 && strchr("\\/:*?\"<>|", static_cast<char>(c)) != nullptr))
      return false;
    bool high = c >= 0xD800 && c < 0xDC00, low = c >= 0xDC00 && c < 0xE000;
    if (low)
      return false;
    if (high && (i + 1 == name.size() || name[i + 1] < 0xDC00 || name[i + 1] >= 0xE000))
      return false;
    if (high)
      ++i;
  }
  return true;
}

void append_utf8(const std::u16string& text, std::string* out_text) {
  std::string& out = *out_text;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

} // namespace platform::fat
