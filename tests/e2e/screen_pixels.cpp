/*
 * Reads pixel colours through ImageMagick. Screen pixels come from the X root window with import,
 * and file pixels come from convert; both print txt: lines, and ParsePixels reads the hex field of
 * each line. Screen values lose their alpha and come back as 0xRRGGBB, while file values keep it
 * as 0xAARRGGBB. ArtworkDifference checks three fixed points of the artwork at a given window
 * offset against the screen.
 */
#include "tests/e2e/screen_pixels.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/launcher_process.h"

namespace e2e {

namespace {

// ImageMagick's txt: lines read "x,y: (r,g,b)  #RRGGBB  srgb(...)", or with alpha "#RRGGBBAA";
// each pixel comes back as 0xAARRGGBB, opaque where there is no alpha.
std::vector<std::uint32_t> ParsePixels(const std::string& text) {
  std::istringstream out(text);
  std::vector<std::uint32_t> pixels;
  for (std::string line; std::getline(out, line);) {
    const std::size_t hash = line.find('#');
    // This skips blank lines, the '#' header line of the txt: output, and any line without a hex
    // field.
    if (line.empty() || line[0] == '#' || hash == std::string::npos) continue;
    // When no blank follows the hex field, end is npos and substr takes the rest of the line.
    const std::size_t end = line.find_first_of(" \t", hash);
    const std::string hex = line.substr(hash + 1, end - hash - 1);
    const auto value = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    // An RRGGBBAA value is rotated so its alpha byte comes first: 0x11223380 becomes 0x80112233. A
    // six-digit value gets 0xFF as its alpha.
    pixels.push_back(hex.size() == 8 ? (value >> 8) | (value << 24) : value | 0xFF000000u);
  }
  return pixels;
}

std::string Crop(int x, int y, int width) {
  // This builds ImageMagick's WxH+X+Y geometry, so Crop(10, 20, 5) gives "5x1+10+20".
  return std::to_string(width) + "x1+" + std::to_string(x) + "+" + std::to_string(y);
}

}  // namespace

std::vector<std::uint32_t> ScreenRow(int x, int y, int width) {
  std::vector<std::uint32_t> pixels =
      ParsePixels(testing_support::RunCommand({"import", "-silent", "-window", "root", "-crop",
                                               Crop(x, y, width), "-depth", "8", "txt:-"}));
  for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

std::uint32_t ScreenPixel(int x, int y) {
  const auto row = ScreenRow(x, y, 1);
  // 0xFFFFFFFF lies outside the 24-bit range, so a failed read never equals a screen colour.
  return row.empty() ? 0xFFFFFFFFu : row.front();
}

std::uint32_t FilePixel(const std::filesystem::path& png, int x, int y) {
  const std::vector<std::uint32_t> pixels = ParsePixels(testing_support::RunCommand(
      {"convert", png.string(), "-crop", Crop(x, y, 1), "-depth", "8", "txt:-"}));
  return pixels.empty() ? 0 : pixels.front();
}

std::string ArtworkDifference(int windowX, int windowY) {
  struct Point {
    int x;
    int y;
    std::uint32_t expected;
  };
  // The file's pixels are read once per process, on the first call.
  static const std::vector<Point> kPoints = [] {
    const std::filesystem::path artwork = LAUNCHER_SOURCE_DIR "/res/images/132.png";
    std::vector<Point> points;
    for (const auto& [x, y] : {std::pair{200, 150}, std::pair{130, 420}, std::pair{176, 185}}) {
      points.push_back({x, y, FilePixel(artwork, x, y)});
    }
    return points;
  }();
  std::string difference;
  for (const auto& [x, y, expected] : kPoints) {
    const std::uint32_t shown = ScreenPixel(windowX + x, windowY + y);
    // A point is reported when the file pixel is not fully opaque or when the screen shows another
    // colour.
    if (expected >> 24 != 0xFF || shown != (expected & 0xFFFFFF)) {
      char line[96];
      std::snprintf(line, sizeof line, "at (%d, %d) the screen shows #%06X, the file has #%08X\n",
                    x, y, shown, expected);
      difference += line;
    }
  }
  return difference;
}

}  // namespace e2e
