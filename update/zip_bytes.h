// Little-endian integers as zip records store them.
#pragma once

#include <cstdint>
#include <span>

// The first bytes.size() bytes (at most 8) as a little-endian number.
inline std::uint64_t ReadLittleEndian(std::span<const unsigned char> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

inline std::uint16_t ReadLe16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(ReadLittleEndian({bytes, 2}));
}

inline std::uint32_t ReadLe32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(ReadLittleEndian({bytes, 4}));
}

inline std::uint64_t ReadLe64(const unsigned char* bytes) {
  return ReadLittleEndian({bytes, 8});
}
