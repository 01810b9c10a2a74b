/*
 * Builds a PNG byte by byte: the signature, an IHDR chunk, one IDAT chunk holding the
 * zlib-compressed rows and an empty IEND chunk. Chunk writes each chunk as length, type, data and
 * a CRC, with all numbers big-endian through Put32.
 */
#include "tests/support/png_encoder.h"

#include <zlib.h>

namespace testing_support {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Big-endian: 0x01020304 is written as 01 02 03 04.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
  Put32(png, std::uint32_t(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  // The CRC covers the type and the data but not the length.
  Put32(png, std::uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height,
                                    const std::function<std::uint32_t(int x, int y)>& argb) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, width);
  Put32(header, height);
  // Bit depth 8, color type 6 (RGBA), then compression, filter and interlace methods all 0.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", header);
  std::vector<std::uint8_t> raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t p = argb(int(x), int(y));
      // Reorders 0xAARRGGBB into the R, G, B, A byte order PNG stores: 0x80FF0000 becomes FF 00 00
      // 80.
      raw.insert(raw.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p),
                             std::uint8_t(p >> 24)});
    }
  }
  // compressBound is the most zlib can write; size is then cut to what compress actually wrote.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<std::uint8_t> compressed(size);
  compress(compressed.data(), &size, raw.data(), uLong(raw.size()));
  compressed.resize(size);
  Chunk(png, "IDAT", compressed);
  Chunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height,
                                    const std::vector<std::uint32_t>& argb) {
  // The index is y * width + x, so argb must hold width * height pixels, row after row.
  return EncodePng(width, height, [&](int x, int y) { return argb[std::size_t(y) * width + x]; });
}

}  // namespace testing_support
