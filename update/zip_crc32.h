// The CRC-32 that zip archives carry (the reflected polynomial 0x04C11DB7), continued from an
// earlier value the way zlib's crc32 is: ZipCrc32(0, {}) is 0, and ZipCrc32(ZipCrc32(0, a), b) is
// the CRC-32 of a followed by b. Checking an installed client reads gigabytes through it, so on
// processors with carry-less multiplication it folds 64 bytes at a time; elsewhere it is zlib's.
#pragma once

#include <cstdint>
#include <span>

std::uint32_t ZipCrc32(std::uint32_t crc, std::span<const unsigned char> bytes);
