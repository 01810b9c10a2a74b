// The folded CRC-32 against zlib's: lengths around the 64- and 16-byte steps of the folding, data
// that starts off any alignment, values continued from an earlier piece, and a file read in pieces.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "update/zip_crc32.h"

namespace {

// The reference every result is compared to; zlib takes the length as uInt, and the sizes used
// here all fit.
std::uint32_t ZlibCrc32(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(crc, bytes, static_cast<uInt>(size)));
}

std::vector<unsigned char> Noise(std::size_t size) {
  // A fixed seed keeps the noise, and so any failing case, the same on every run.
  std::mt19937 generator(20261213);
  std::vector<unsigned char> bytes(size);
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(generator());
  return bytes;
}

TEST(ZipCrc32, IsTheCheckValueOfTheZipPolynomial) {
  const std::string text = "123456789";
  // 0xCBF43926 is the standard CRC-32 check value for "123456789"; an empty span leaves the start
  // value 0 unchanged.
  EXPECT_EQ(ZipCrc32(0, {reinterpret_cast<const unsigned char*>(text.data()), text.size()}),
            0xCBF43926u);
  EXPECT_EQ(ZipCrc32(0, {}), 0u);
}

TEST(ZipCrc32, MatchesZlibAtEveryLengthAlignmentAndStartingValue) {
  const std::vector<unsigned char> bytes = Noise(70000);
  // Sizes sit just below, on and just above multiples of 16 and 64, plus one past 64 KiB; the
  // offsets move the start away from the buffer's own alignment.
  for (const std::size_t size :
       {1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 191, 255, 256, 1000, 4099, 65536 + 13}) {
    for (const std::size_t offset : {0, 1, 3, 8, 15}) {
      // Nonzero start values stand for a CRC carried over from an earlier call.
      for (const std::uint32_t start : {0u, 0x12345678u, 0xFFFFFFFFu}) {
        EXPECT_EQ(ZipCrc32(start, {bytes.data() + offset, size}),
                  ZlibCrc32(start, bytes.data() + offset, size))
            << size << " bytes at offset " << offset << " from " << start;
      }
    }
  }
}

TEST(ZipCrc32, PiecesAddUpToTheWhole) {
  const std::vector<unsigned char> bytes = Noise(1 << 20);
  const std::uint32_t whole = ZlibCrc32(0, bytes.data(), bytes.size());
  for (const std::size_t piece : {1, 17, 64, 1000, 65536, 1 << 20}) {
    std::uint32_t crc = 0;
    // The last piece is cut to what remains: with pieces of 1000 the final call gets 1048576 mod
    // 1000 = 576 bytes, and pieces of 1 << 20 make a single call.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      crc = ZipCrc32(crc, std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
    }
    EXPECT_EQ(crc, whole) << "pieces of " << piece;
  }
}

}  // namespace
