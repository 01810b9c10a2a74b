// Reading what the X server shows, through ImageMagick's import.
#pragma once

#include <cstdint>
#include <vector>

namespace e2e {

// The screen's pixels in a row segment, as 0xRRGGBB.
std::vector<std::uint32_t> ScreenRow(int x, int y, int width);
std::uint32_t ScreenPixel(int x, int y);

}  // namespace e2e
