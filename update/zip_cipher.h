// The traditional PKWARE encryption of zip entries, for decrypting. Debian's minizip is built
// without it, so the layer carries its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class ZipDecryptor {
 public:
  // Bytes of the encryption header in front of an entry's data.
  static constexpr std::size_t kHeaderSize = 12;

  explicit ZipDecryptor(std::string_view password);

  // Decrypts bytes in place, continuing where the previous call stopped.
  void decrypt(std::span<unsigned char> bytes);

 private:
  void update(unsigned char plain);

  std::uint32_t keys_[3] = {0x12345678, 0x23456789, 0x34567890};
};
