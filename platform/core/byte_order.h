// Little-endian fields of on-disk and on-wire records, read and written
// byte by byte: no alignment asked of the record, no host byte order.
#ifndef PLATFORM_CORE_BYTE_ORDER_H
#define PLATFORM_CORE_BYTE_ORDER_H

#include <cstdint>

namespace platform {

inline uint16_t le16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t le32(const uint8_t* at) {
  return le16(at) | static_cast<uint32_t>(le16(at + 2)) << 16;
}

inline uint64_t le64(const uint8_t* at) {
  return le32(at) | static_cast<uint64_t>(le32(at + 4)) << 32;
}

inline void put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void put32(uint8_t* at, uint32_t value) {
  put16(at, static_cast<uint16_t>(value));
  put16(at + 2, static_cast<uint16_t>(value >> 16));
}

inline void put64(uint8_t* at, uint64_t value) {
  put32(at, static_cast<uint32_t>(value));
  put32(at + 4, static_cast<uint32_t>(value >> 32));
}

} // namespace platform

#endif
