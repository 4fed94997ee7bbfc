// What the payload tests share: files as byte strings, little-endian fields
// inside them, and test names made from a case's description.
#ifndef TESTS_PAYLOAD_BYTE_TOOLS_H
#define TESTS_PAYLOAD_BYTE_TOOLS_H

#include "payload/zip_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline uint32_t le32(const std::string& bytes, size_t at) {
  return platform::le32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

inline void put_le16(std::string* bytes, size_t at, uint16_t value) {
  (*bytes)[at] = static_cast<char>(value & 0xFF);
  (*bytes)[at + 1] = static_cast<char>(value >> 8);
}

inline void put_le32(std::string* bytes, size_t at, uint32_t value) {
  put_le16(bytes, at, static_cast<uint16_t>(value & 0xFFFF));
  put_le16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

// Names each test of a table by its case's what, with '_' for every
// character a test name may not hold.
struct named_by_what {
  template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name = info.param.what;
    for (char& c : name)
      if (!isalnum(static_cast<unsigned char>(c)))
        c = '_';
    return name;
  }
};

#endif
