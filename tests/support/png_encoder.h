// PNG pictures made inside tests, so each test shows the pixels it draws with.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

// An 8-bit RGBA PNG of the given size; each pixel is straight (not premultiplied) 0xAARRGGBB.
std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height,
                                    const std::function<std::uint32_t(int x, int y)>& argb);
// The same from pixels listed row by row.
std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height,
                                    const std::vector<std::uint32_t>& argb);

}  // namespace testing_support
