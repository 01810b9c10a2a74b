/*
 * Keeps three 32-bit keys, which the constructor primes by feeding each password byte through
 * update; decrypt derives each keystream byte from the third key, then feeds the recovered plain
 * byte back in, so bytes must be decrypted in order.
 */
#include "update/zip_cipher.h"

#include <zlib.h>

namespace {

std::uint32_t Crc32Step(std::uint32_t crc, unsigned char byte) {
  // zlib's table for the reflected CRC-32, fetched once.
  static const z_crc_t* const table = get_crc_table();
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace

ZipDecryptor::ZipDecryptor(std::string_view password) {
  for (const char c : password) update(static_cast<unsigned char>(c));
}

void ZipDecryptor::update(unsigned char plain) {
  keys_[0] = Crc32Step(keys_[0], plain);
  keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
  keys_[2] = Crc32Step(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
}

void ZipDecryptor::decrypt(std::span<unsigned char> bytes) {
  for (unsigned char& byte : bytes) {
    const std::uint32_t temp = (keys_[2] & 0xFFFF) | 2;
    byte ^= static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
    update(byte);
  }
}
