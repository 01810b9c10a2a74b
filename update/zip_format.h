// The zip format's own numbers, written once: record signatures and fixed sizes, the values that
// say "see the zip64 record", and the general-purpose flags and methods the reader knows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr char kZipLocalHeaderSignature[] = "PK\x03\x04";
inline constexpr char kZipCentralSignature[] = "PK\x01\x02";
inline constexpr char kZipEndSignature[] = "PK\x05\x06";
inline constexpr char kZip64EndSignature[] = "PK\x06\x06";
inline constexpr char kZip64LocatorSignature[] = "PK\x06\x07";

// Fixed parts, before any name, extra field or comment.
inline constexpr std::size_t kZipLocalHeaderSize = 30;
inline constexpr std::size_t kZipCentralRecordSize = 46;
inline constexpr std::size_t kZipEndSize = 22;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kZip64EndSize = 56;

// A 16- or 32-bit field holding its largest value defers to the zip64 record or extra field.
inline constexpr std::uint16_t kZipMax16 = 0xFFFF;
inline constexpr std::uint32_t kZipMax32 = 0xFFFFFFFF;
inline constexpr std::uint16_t kZip64ExtraTag = 1;

inline constexpr std::uint32_t kZipFlagEncrypted = 0x0001;
inline constexpr std::uint32_t kZipFlagDataDescriptor = 0x0008;
inline constexpr std::uint32_t kZipFlagUtf8Name = 0x0800;

inline constexpr std::uint32_t kZipMethodStored = 0;
inline constexpr std::uint32_t kZipMethodDeflated = 8;

// True when the four bytes at record are the signature.
inline bool HasZipSignature(const unsigned char* record, const char* signature) {
  return std::memcmp(record, signature, 4) == 0;
}
