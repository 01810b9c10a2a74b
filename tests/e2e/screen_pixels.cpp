#include "tests/e2e/screen_pixels.h"

#include <sstream>
#include <string>

#include "tests/support/launcher_process.h"

namespace e2e {

std::vector<std::uint32_t> ScreenRow(int x, int y, int width) {
  const std::string crop =
      std::to_string(width) + "x1+" + std::to_string(x) + "+" + std::to_string(y);
  std::istringstream out(testing_support::RunCommand(
      {"import", "-silent", "-window", "root", "-crop", crop, "-depth", "8", "txt:-"}));
  std::vector<std::uint32_t> pixels;
  // Lines read "x,y: (r,g,b)  #RRGGBB  srgb(...)".
  for (std::string line; std::getline(out, line);) {
    const std::size_t hash = line.find('#');
    if (line.empty() || line[0] == '#' || hash == std::string::npos) continue;
    pixels.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(hash + 1, 6), nullptr, 16)));
  }
  return pixels;
}

std::uint32_t ScreenPixel(int x, int y) {
  const auto row = ScreenRow(x, y, 1);
  return row.empty() ? 0xFFFFFFFFu : row.front();
}

}  // namespace e2e
