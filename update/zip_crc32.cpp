// Folding: the CRC of a message M is M(x)·x^32 mod P, and the residue of a long message can be
// carried in a 128-bit accumulator A, since A·x^n + B ≡ (A_high·(x^(64+n) mod P) + A_low·(x^n mod
// P)) + B, each product a 64 × 32-bit carry-less multiplication (PCLMULQDQ). Four accumulators,
// each folded 512 bits ahead, keep the multiplier busy; at the end they are folded into one, and
// those 16 bytes plus the last few are reduced by zlib's table-driven code.
//
// Bit order: zip's CRC is reflected, so the first byte's lowest bit is the highest power. A 128-bit
// little-endian load then holds x^127 in bit 0; a 64-bit half holds x^63 in its bit 0, and a
// constant of degree < 32 is kept with x^31 in bit 0. The product of such a half and such a
// constant lands with x^94 in bit 0, which read as 128 bits is the product times x^33: every
// constant is therefore x^(n-33) mod P.
#include "update/zip_crc32.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZIP_CRC32_FOLDING 1
#include <immintrin.h>
#endif

namespace {

std::uint32_t TableCrc32(std::uint32_t crc, std::span<const unsigned char> bytes) {
  // zlib counts in uInt.
  constexpr std::size_t kMaxPiece = 1u << 30;
  while (!bytes.empty()) {
    const std::size_t piece = std::min(bytes.size(), kMaxPiece);
    crc = static_cast<std::uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(piece)));
    bytes = bytes.subspan(piece);
  }
  return crc;
}

#ifdef ZIP_CRC32_FOLDING

// x^n mod P, with bit d standing for x^d.
constexpr std::uint32_t PowerOfX(unsigned n) {
  std::uint32_t residue = 1;
  for (unsigned i = 0; i < n; ++i) {
    const bool carry = (residue & 0x80000000u) != 0;
    residue <<= 1;
    if (carry) residue ^= 0x04C11DB7u;
  }
  return residue;
}

constexpr std::uint64_t Reflected(std::uint32_t value) {
  std::uint64_t reflected = 0;
  for (int bit = 0; bit < 32; ++bit) reflected |= std::uint64_t{(value >> bit) & 1u} << (31 - bit);
  return reflected;
}

// The constant that multiplies a 64-bit half so that the product is the half times x^n mod P.
constexpr std::uint64_t FoldConstant(unsigned n) {
  return Reflected(PowerOfX(n - 33));
}

// Folding an accumulator n bits ahead: its low half holds the higher powers, so it takes the
// constant for 64 more bits.
constexpr unsigned kFourBlocks = 512;
constexpr unsigned kOneBlock = 128;
constexpr std::uint64_t kFourBlocksLow = FoldConstant(kFourBlocks + 64);
constexpr std::uint64_t kFourBlocksHigh = FoldConstant(kFourBlocks);
constexpr std::uint64_t kOneBlockLow = FoldConstant(kOneBlock + 64);
constexpr std::uint64_t kOneBlockHigh = FoldConstant(kOneBlock);

__attribute__((target("pclmul,sse2"))) __m128i Fold(__m128i accumulator, __m128i constants,
                                                    __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(accumulator, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(accumulator, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse2"))) __m128i Load(const unsigned char* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// At least 64 bytes.
__attribute__((target("pclmul,sse2"))) std::uint32_t FoldedCrc32(
    std::uint32_t crc, std::span<const unsigned char> bytes) {
  const unsigned char* at = bytes.data();
  std::size_t left = bytes.size();
  // The running register (the complement of zlib's value) joins the first 32 bits of the data.
  __m128i a0 = _mm_xor_si128(Load(at), _mm_cvtsi32_si128(static_cast<int>(~crc)));
  __m128i a1 = Load(at + 16);
  __m128i a2 = Load(at + 32);
  __m128i a3 = Load(at + 48);
  at += 64;
  left -= 64;
  const __m128i byFour = _mm_set_epi64x(static_cast<long long>(kFourBlocksHigh),
                                        static_cast<long long>(kFourBlocksLow));
  for (; left >= 64; at += 64, left -= 64) {
    a0 = Fold(a0, byFour, Load(at));
    a1 = Fold(a1, byFour, Load(at + 16));
    a2 = Fold(a2, byFour, Load(at + 32));
    a3 = Fold(a3, byFour, Load(at + 48));
  }
  const __m128i byOne =
      _mm_set_epi64x(static_cast<long long>(kOneBlockHigh), static_cast<long long>(kOneBlockLow));
  a1 = Fold(a0, byOne, a1);
  a2 = Fold(a1, byOne, a2);
  a3 = Fold(a2, byOne, a3);
  for (; left >= 16; at += 16, left -= 16) a3 = Fold(a3, byOne, Load(at));

  // The accumulator followed by the rest is a message with the same CRC from a register of 0,
  // which is zlib's value 0xFFFFFFFF.
  unsigned char rest[32];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), a3);
  std::memcpy(rest + 16, at, left);
  return TableCrc32(0xFFFFFFFFu, {rest, 16 + left});
}

bool CanFold() {
  static const bool supported = __builtin_cpu_supports("pclmul") != 0;
  return supported;
}

#endif

}  // namespace

std::uint32_t ZipCrc32(std::uint32_t crc, std::span<const unsigned char> bytes) {
#ifdef ZIP_CRC32_FOLDING
  if (bytes.size() >= 64 && CanFold()) return FoldedCrc32(crc, bytes);
#endif
  return TableCrc32(crc, bytes);
}
