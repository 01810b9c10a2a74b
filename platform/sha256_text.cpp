/*
 * Converts SHA-256 digests to and from hexadecimal text, and hashes whole files by feeding the
 * Sha256 class fixed-size pieces read at increasing offsets.
 */
#include <array>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/sha256.h"

namespace platform {

std::string HexOfDigest(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (const unsigned char byte : digest) {
    // High nibble first: the byte 0xA7 gives 'a' then '7'.
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

std::optional<Sha256Digest> DigestOfHex(std::string_view hex) {
  const auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Sha256Digest digest;
  // Text of the wrong length is refused before any digit is read; 64 digits fill the 32 bytes.
  if (hex.size() != digest.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = value(hex[2 * i]);
    const int low = value(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "A7" gives 10 << 4 | 7 = 167.
    digest[i] = static_cast<unsigned char>(high << 4 | low);
  }
  return digest;
}

std::optional<Sha256Digest> DigestOfFile(const std::string& path) {
  std::optional<ReadableFile> file = ReadableFile::Open(path);
  if (!file) return std::nullopt;
  Sha256 sha;
  std::array<unsigned char, 256 * 1024> buffer;
  for (std::uint64_t offset = 0;;) {
    const std::optional<std::size_t> count = file->ReadAt(offset, buffer.data(), buffer.size());
    // A failed read gives nothing rather than the digest of the part read so far; a read of zero
    // bytes marks the file's end.
    if (!count) return std::nullopt;
    if (*count == 0) break;
    sha.Add(buffer.data(), *count);
    offset += *count;
  }
  return sha.Finish();
}

}  // namespace platform
